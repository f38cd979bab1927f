#pragma once
// Texts of the main window's status panes.

#include <string>
#include <vector>

namespace pell {

// The five panes: widths, and which one stretches.
struct StatusPane {
    int Width;
    bool Stretch;
};
inline constexpr StatusPane StatusPanes[5] = {{100, true}, {200, false}, {200, false}, {200, false}, {300, false}};

// "<label> : <value>".
std::string LabelledPane(const std::string& label, const std::string& value);
// Pane 3: the pointer over the preview, in preview pixels.
std::string PointerPane(int x, int y);
// Display scale in percent: displayed picture width × 100 / capture width, where
// the displayed width is the picture's height for a quarter-turned picture.
// 0 when the capture width is unknown.
int DisplayScalePercent(int pictureWidth, int pictureHeight, int rotateMode, int captureWidth);
// Width and height from a resolution text "2592*1944"; false when malformed.
bool ParseResolution(const std::string& text, int& width, int& height);
// Pane 4 after a click on the file list: the file description, two blanks and
// "Signed" or "UnSigned"; empty for a PDF (name ending in ".pdf", any case).
std::string FileInfoPane(const std::string& path, const std::string& description, bool signedOk);

}  // namespace pell
