/*
 * Formats the values for the status panes and parses the resolution text from which the display
 * scale is worked out; the functions keep no state.
 */
#include "capture/mainwnd/StatusTexts.h"

#include "capture/files/FileListModel.h"

#include <charconv>

namespace pell {

std::string LabelledPane(const std::string& label, const std::string& value)
{
    return label + " : " + value;
}

std::string PointerPane(int x, int y)
{
    return "X:" + std::to_string(x) + "; Y:" + std::to_string(y);
}

int DisplayScalePercent(int pictureWidth, int pictureHeight, int rotateMode, int captureWidth)
{
    if (captureWidth <= 0)
        return 0;
    // A picture 300 wide and 400 high in mode 1, with capture width 1600, gives 400 * 100 / 1600 =
    // 25; the division drops the fraction.
    const int shown = (rotateMode == 1 || rotateMode == 3) ? pictureHeight : pictureWidth;
    return shown * 100 / captureWidth;
}

bool ParseResolution(const std::string& text, int& width, int& height)
{
    const auto star = text.find('*');
    if (star == std::string::npos)
        return false;
    const char* b = text.data();
    auto r1 = std::from_chars(b, b + star, width);
    auto r2 = std::from_chars(b + star + 1, b + text.size(), height);
    // Each number must fill its whole side of the star, so "2592 * 1944" fails; width may already
    // be overwritten by then.
    return r1.ec == std::errc() && r1.ptr == b + star && r2.ec == std::errc() && r2.ptr == b + text.size();
}

std::string FileInfoPane(const std::string& path, const std::string& description, bool signedOk)
{
    if (!path.empty() && HasPdfExtension(path))
        return {};
    return description + "  " + (signedOk ? "Signed" : "UnSigned");
}

}  // namespace pell
