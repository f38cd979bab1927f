#pragma once
// The watermark dialog without widgets: its colour choices, the corrections made
// when it opens, the font to preselect, and the preview of the stamp on a sample
// page drawn by the same renderer as a capture.

#include "capture/image/watermark/WaterMarkSettings.h"
#include "platform/picture/Picture.h"

#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pell {

struct WaterMarkColourChoice {
    std::string_view textKey;  // its name in the language table
    int colorRef;              // 0x00BBGGRR as stored
};

// Black, white, red, sky blue, green, blue, in the combo box's order.
std::span<const WaterMarkColourChoice> WaterMarkColours();
// Index of a stored colour in that list; -1 for any other colour.
int WaterMarkColourIndex(int colorRef);

// What the dialog corrects as it opens (and keeps even when it is cancelled): a
// colour outside the list becomes black, a mode outside 1 … 5 upper left.
void CorrectWaterMarkForDialog(WaterMarkSettings& settings);

// The face to preselect: its index in `faces`, 0 when it is not there.
int WaterMarkFontIndex(const std::vector<std::string>& faces, const std::string& face);

// A sample page (white, with grey lines standing for text) of the given size with
// the watermark drawn as a capture would draw it, whether or not it is switched on.
CPicture WaterMarkPreviewPage(const WaterMarkSettings& settings, int width, int height, std::time_t now);

}  // namespace pell
