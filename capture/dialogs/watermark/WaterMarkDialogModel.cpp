/*
 * Fits stored watermark settings to what the dialog can show and draws its sample page. Correction
 * and lookup share one colour table, so a corrected colour always has an index. The preview
 * switches the watermark on in a copy, leaving the caller's settings unchanged.
 */
#include "capture/dialogs/watermark/WaterMarkDialogModel.h"

#include "capture/image/watermark/WaterMarkRenderer.h"

#include <algorithm>

namespace pell {

namespace {

constexpr WaterMarkColourChoice kColours[] = {
    {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0x0000FF},
    {"skyblue", 0xFFFF00}, {"green", 0x00FF00}, {"blue", 0xFF0000},
};

}  // namespace

std::span<const WaterMarkColourChoice> WaterMarkColours()
{
    return kColours;
}

int WaterMarkColourIndex(int colorRef)
{
    for (size_t i = 0; i < std::size(kColours); ++i)
        if (kColours[i].colorRef == colorRef)
            return int(i);
    return -1;
}

void CorrectWaterMarkForDialog(WaterMarkSettings& settings)
{
    if (WaterMarkColourIndex(settings.color) < 0)
        settings.color = 0;
    if (settings.mode < kWaterMarkUpperLeft || settings.mode > kWaterMarkCentre)
        settings.mode = kWaterMarkUpperLeft;
}

int WaterMarkFontIndex(const std::vector<std::string>& faces, const std::string& face)
{
    const auto it = std::find(faces.begin(), faces.end(), face);
    return it == faces.end() ? 0 : int(it - faces.begin());
}

CPicture WaterMarkPreviewPage(const WaterMarkSettings& settings, int width, int height, std::time_t now)
{
    CPicture page(std::max(1, width), std::max(1, height), 24);
    std::fill(page.GetBits(), page.GetBits() + page.GetSize(), uint8_t(255));
    // Lines of "text": grey bars between margins, a short one closing each paragraph.
    const int margin = std::max(1, page.GetWidth() / 10);
    const int lineHeight = std::max(1, page.GetHeight() / 40);
    for (int line = 0, top = page.GetHeight() / 8; top + lineHeight < page.GetHeight() * 7 / 8;
         ++line, top += lineHeight * 3) {
        const int right = line % 5 == 4 ? page.GetWidth() / 2 : page.GetWidth() - margin;
        // y counts down from the top, the picture's rows up from the bottom: y 31 of 255 is row
        // 223.
        for (int y = top; y < top + lineHeight; ++y)
            for (int x = margin; x < right; ++x)
                page.SetPixelColor(x, page.GetHeight() - 1 - y, {170, 170, 170});
    }
    WaterMarkSettings shown = settings;
    shown.enabled = 1;
    RenderWaterMark(page, shown, now);
    return page;
}

}  // namespace pell
