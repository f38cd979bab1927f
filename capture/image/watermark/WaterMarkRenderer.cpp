/*
 * Stamps text onto a page in stages: the text and optional time are rasterised, inverted into a
 * mask where 255 means no text, turned, placed and blended. RenderWaterMark runs the stages in
 * that order; placement needs the turned size, so the size is computed before any pixel is turned.
 * Masks have their top row first while page rows count from the bottom, and the clipping and
 * blending steps convert between the two. Nothing is kept between calls; the page is changed in
 * place.
 */
#include "capture/image/watermark/WaterMarkRenderer.h"

#include "platform/fonts/TextRenderer.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell {

// The stamp takes 18 characters with its newline, so it fits the buffer. An empty text still
// leaves the newline in front, and the time stays on the second line.
std::string WaterMarkText(const WaterMarkSettings& settings, const std::tm& now)
{
    std::string text = settings.text;
    if (settings.addTime) {
        char stamp[64];
        std::strftime(stamp, sizeof stamp, "\n%y/%m/%d %H:%M:%S", &now);
        text += stamp;
    }
    return text;
}

// The corner modes keep a 5 % margin, measured to the mask's outer edge. An offset of 100 moves
// the mask by half the page, and a positive vertical offset moves it down, hence the subtraction.
// Centred on a 1000 × 800 page, a 200 × 100 mask starts at (400, 350); offsets 10 and 20 move it
// to (450, 270). An unknown mode starts from the bottom-left corner (0, 0).
MaskPlace PlaceWaterMark(int mode, int offsetX, int offsetY, int pageWidth, int pageHeight, int maskWidth,
                         int maskHeight)
{
    const double w = pageWidth, h = pageHeight;
    MaskPlace p;
    switch (mode) {
    case kWaterMarkUpperLeft:
        p = {int(0.05 * w), int(0.95 * h - maskHeight)};
        break;
    case kWaterMarkUpperRight:
        p = {int(0.95 * w - maskWidth), int(0.95 * h - maskHeight)};
        break;
    case kWaterMarkLowerLeft:
        p = {int(0.05 * w), int(0.05 * h)};
        break;
    case kWaterMarkLowerRight:
        p = {int(0.95 * w - maskWidth), int(0.05 * h)};
        break;
    case kWaterMarkCentre:
        p = {(pageWidth - maskWidth) / 2, (pageHeight - maskHeight) / 2};
        break;
    default:
        break;
    }
    p.x += pageWidth * offsetX / 200;
    p.y -= pageHeight * offsetY / 200;
    return p;
}

namespace {

constexpr int kWarpTile = 8192;  // well below the warp's side limit

// Turns about the mask centre onto a canvas of `canvas` pixels centred on it.
cv::Matx23d TurnOntoCanvas(cv::Size mask, cv::Size canvas, int angle)
{
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(mask.width / 2.0f, mask.height / 2.0f), angle, 1.0);
    cv::Matx23d t;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            t(r, c) = m.at<double>(r, c);
    // The rotation leaves the mask centre where it was; this shift carries it to the canvas
    // centre, so the turned corners don't fall at negative coordinates.
    t(0, 2) += canvas.width / 2.0 - mask.width / 2.0;
    t(1, 2) += canvas.height / 2.0 - mask.height / 2.0;
    return t;
}

}  // namespace

// Bounding box of the turned rectangle: 200 × 100 at 30 degrees gives 223 × 187. Rounding absorbs
// the tiny cosine left over at 90 degrees, which gives exactly 100 × 200. Neither side drops below
// 1, so a canvas can always be allocated.
cv::Size RotatedMaskSize(cv::Size mask, int angle)
{
    if (angle == 0)
        return mask;
    const double radians = angle * CV_PI / 180.0;
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    return {std::max(1, int(std::lround(mask.width * c + mask.height * s))),
            std::max(1, int(std::lround(mask.width * s + mask.height * c)))};
}

cv::Mat RotateMaskPart(const cv::Mat& mask, int angle, const cv::Rect& part)
{
    if (mask.empty() || part.empty())
        return {};
    // Without a turn the part is clipped to the mask, so the result can be smaller than asked for.
    // The clone gives the caller pixels of its own instead of a view into the mask.
    if (angle == 0)
        return mask(part & cv::Rect(0, 0, mask.cols, mask.rows)).clone();
    const cv::Matx23d toCanvas = TurnOntoCanvas(mask.size(), RotatedMaskSize(mask.size(), angle), angle);
    cv::Mat turned(part.size(), CV_8UC1, cv::Scalar(255));
    for (int y = 0; y < part.height; y += kWarpTile) {
        for (int x = 0; x < part.width; x += kWarpTile) {
            const cv::Rect tile(x, y, std::min(kWarpTile, part.width - x), std::min(kWarpTile, part.height - y));
            cv::Matx23d toTile = toCanvas;
            // The matrix maps mask to canvas, so subtracting the tile's canvas origin makes that
            // pixel the tile's (0, 0). With part.x = 100 the second tile subtracts 8292. All tiles
            // share one transform, so they meet without a seam.
            toTile(0, 2) -= part.x + tile.x;
            toTile(1, 2) -= part.y + tile.y;
            // A view into the result: it already has the size and type the warp produces, so the
            // warp writes straight into it and allocates nothing.
            cv::Mat target = turned(tile);
            cv::warpAffine(mask, target, toTile, tile.size(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(255));
        }
    }
    return turned;
}

cv::Mat RotateMask(const cv::Mat& mask, int angle)
{
    if (angle == 0 || mask.empty())
        return mask.clone();
    const cv::Size canvas = RotatedMaskSize(mask.size(), angle);
    return RotateMaskPart(mask, angle, cv::Rect(0, 0, canvas.width, canvas.height));
}

// The mask only decides yes or no: 0 and 254 blend alike, and 255 leaves the pixel alone. With
// transparent between 0 and 100 the result lies between the old value and the colour, so it fits a
// byte. Old 200 under black at 25 gives 50.
void BlendMask(CPicture& page, const cv::Mat& mask, MaskPlace place, int colorRef, int transparent)
{
    if (!page.IsValid() || mask.empty() || mask.type() != CV_8UC1)
        return;
    const double t = transparent / 100.0;
    const int red = colorRef & 0xFF, green = (colorRef >> 8) & 0xFF, blue = (colorRef >> 16) & 0xFF;
    const int grey = int(0.299 * red + 0.587 * green + 0.114 * blue);
    auto mixed = [t](int old, int colour) { return uint8_t(old * t + colour * (1.0 - t)); };

    for (int r = 0; r < mask.rows; ++r) {
        const int y = place.y + (mask.rows - 1 - r);  // bottom-up row of the page
        if (y < 0 || y >= page.GetHeight())
            continue;
        const uint8_t* m = mask.ptr<uint8_t>(r);
        uint8_t* row = page.Row(y);
        for (int c = 0; c < mask.cols; ++c) {
            const int x = place.x + c;
            if (m[c] == 255 || x < 0 || x >= page.GetWidth())
                continue;
            switch (page.GetBpp()) {
            case 24:
                row[3 * x] = mixed(row[3 * x], blue);
                row[3 * x + 1] = mixed(row[3 * x + 1], green);
                row[3 * x + 2] = mixed(row[3 * x + 2], red);
                break;
            case 8:
                row[x] = mixed(row[x], grey);
                break;
            case 1: {
                // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1. One bit
                // can't hold a mixture, so it is cut at 128: a set bit under black stays set at
                // transparent 60 (about 153) and is cleared at 40 (102).
                const uint8_t bit = uint8_t(0x80 >> (x % 8));
                const int old = (row[x / 8] & bit) ? 255 : 0;
                if (mixed(old, grey) >= 128)
                    row[x / 8] |= bit;
                else
                    row[x / 8] &= uint8_t(~bit);
                break;
            }
            default:
                return;
            }
        }
    }
}

bool RenderWaterMark(CPicture& page, const WaterMarkSettings& settings, std::time_t now)
{
    if (!settings.enabled || !page.IsValid())
        return false;
    std::tm local{};
    localtime_r(&now, &local);
    const std::string text = WaterMarkText(settings, local);

    CTextRenderer renderer;
    renderer.SetFace(settings.fontFaceName);
    const TextCell cell = TextCell::ForWatermark(page.GetWidth());
    if (!renderer.SetCellSize(cell.width, cell.height))
        return false;
    renderer.SetLineSpacing(cell.lineSpacing);
    const cv::Mat coverage = renderer.RenderText(text);
    if (coverage.empty())
        return false;

    cv::Mat mask;
    cv::bitwise_not(coverage, mask);  // text dark on white
    const cv::Size turned = RotatedMaskSize(mask.size(), settings.angle);
    // Placed by the size of the whole turned mask, so cutting it to the page below doesn't shift
    // the text.
    const MaskPlace place = PlaceWaterMark(settings.mode, settings.x, settings.y, page.GetWidth(), page.GetHeight(),
                                           turned.width, turned.height);
    // Only the part of the turned mask that lands on the page is made: a long text
    // turned would otherwise need a canvas larger than the page many times over.
    // Canvas row r lies on page row place.y + turned.height − 1 − r (rows bottom-up).
    const int left = std::max(0, -place.x);
    const int right = std::min(turned.width, page.GetWidth() - place.x);
    // Canvas rows above the page's top edge are skipped. On a page 800 high, a canvas 300 high at
    // y = 600 reaches row 899, so top is 100 and canvas row 100 lands on page row 799.
    const int top = std::max(0, place.y + turned.height - page.GetHeight());
    const int bottom = std::min(turned.height, place.y + turned.height);
    if (left >= right || top >= bottom)
        return true;
    const cv::Rect onPage(left, top, right - left, bottom - top);
    const cv::Mat part = RotateMaskPart(mask, settings.angle, onPage);
    // The part's last row is canvas row bottom − 1, which gives its lower edge on the page. With
    // place.y = −50 and height 300, bottom is 250 and the part starts at page row 0.
    BlendMask(page, part, MaskPlace{place.x + left, place.y + turned.height - bottom}, settings.color,
              settings.transparent);
    return true;
}

}  // namespace pell
