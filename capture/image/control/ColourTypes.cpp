#include "capture/image/control/ColourTypes.h"

#include "capture/image/enhance/AdaptiveBinarise.h"
#include "capture/image/enhance/StampColour.h"

#include <opencv2/imgproc.hpp>

namespace pell {

std::vector<std::string> ColourTypeList(const CAppContext& context, const CUIConfig& texts)
{
    std::vector<std::string> list{texts.Text("colorString")};
    if (context.SupportGray)
        list.push_back(texts.Text("grayString"));
    list.push_back(texts.Text("bwString"));
    return list;
}

ColourConversion SelectColourConversion(const std::vector<std::string>& list, int index, const CUIConfig& texts)
{
    if (index < 0 || size_t(index) >= list.size())
        return ColourConversion::None;
    const std::string& text = list[size_t(index)];
    if (text == texts.Text("grayString"))
        return ColourConversion::Grey;
    if (text == texts.Text("bwString"))
        return ColourConversion::BlackAndWhite;
    if (text == texts.StampColorName())
        return ColourConversion::Stamp;
    return ColourConversion::None;
}

namespace {

// Replaces the picture's pixels by an 8-bit or 24-bit Mat of the same size whose row
// 0 is the bottom row (as the picture's own view), keeping the DPI tags.
void ReplacePixels(CPicture& picture, const cv::Mat& pixels, int bpp)
{
    CPicture result(picture.GetWidth(), picture.GetHeight(), bpp);
    result.SetXDPI(picture.GetXDPI());
    result.SetYDPI(picture.GetYDPI());
    result.SetJpegQuality(picture.GetJpegQuality());
    pixels.copyTo(result.AsMat());
    picture = std::move(result);
}

}  // namespace

void ConvertColourType(CPicture& picture, ColourConversion conversion)
{
    if (!picture.IsValid())
        return;
    switch (conversion) {
    case ColourConversion::None:
        return;
    case ColourConversion::Grey:
        picture.GrayScale();
        return;
    case ColourConversion::BlackAndWhite: {
        if (picture.GetBpp() == 1)
            return;
        // Grey first, so the colour pixels are gone before the threshold's buffers
        // exist; the threshold's result goes back into the grey picture's rows.
        if (!picture.GrayScale())
            return;
        {
            const cv::Mat black = AdaptiveThresholdBanded(picture.AsMat());
            cv::Mat rows = picture.AsMat();
            black.copyTo(rows);
        }
        picture.Threshold(128);
        return;
    }
    case ColourConversion::Stamp:
        if (picture.GetBpp() != 24 && !picture.IncreaseBpp(24))
            return;
        ReplacePixels(picture, StampPage(picture.AsMat()), 24);
        return;
    }
}

}  // namespace pell
