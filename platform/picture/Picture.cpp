/*
 * Holds the pixel operations of a picture whose rows are stored bottom-up. Most geometric changes
 * go through Transform, which views the pixels as an OpenCV matrix, applies one function to the
 * colour plane and again to the alpha plane, and rebuilds the picture with FromPlane. Depth
 * changes build a second picture and hand it to ReplacePixels, which carries the tags over. Both
 * paths finish the new pixels before the old ones are given up. 1-bit pictures are unpacked to
 * 0/255 for OpenCV and packed again afterwards.
 */
#include "platform/picture/Picture.h"

#include "platform/picture/BitPlane.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace pell {

namespace {

bool IsStoredDepth(int bpp)
{
    return bpp == 1 || bpp == 8 || bpp == 24;
}

int LumaOf(Bgr c)
{
    // The weights add up to 1000 and 500 rounds to nearest: white gives 255, pure red 76745 / 1000
    // = 76.
    return (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
}

}  // namespace

CPicture::CPicture(int width, int height, int bpp)
{
    // A refused size or depth leaves the picture empty, so IsValid() is the way to tell that
    // construction failed.
    if (width <= 0 || height <= 0 || !IsStoredDepth(bpp))
        return;
    width_ = width;
    height_ = height;
    bpp_ = bpp;
    rowBytes_ = PaddedRowBytes(width, bpp);
    bits_.assign(size_t(rowBytes_) * size_t(height), 0);
}

bool CPicture::CreateFromArray(const uint8_t* pixels, int width, int height, int bpp, int rowBytes,
                               bool rowsTopDown)
{
    if (!pixels || width <= 0 || height <= 0 || !(IsStoredDepth(bpp) || bpp == 32))
        return false;
    // A stated row length may exceed the padded one, but must at least hold the pixels of a row.
    const int sourceRowBytes = rowBytes > 0 ? rowBytes : PaddedRowBytes(width, bpp);
    if (sourceRowBytes < (width * bpp + 7) / 8)
        return false;

    CPicture made(width, height, bpp == 32 ? 24 : bpp);
    // Setting the alpha plane here makes ReplacePixels keep it as the picture's own.
    if (bpp == 32)
        made.alpha_.resize(size_t(width) * size_t(height));
    // Just the bytes that hold pixels are copied, not the source's padding: 10 pixels take 2 bytes
    // at 1 bit and 30 at 24 bits.
    const size_t usedBytes = size_t(width * std::min(bpp, 24) + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(rowsTopDown ? height - 1 - y : y) * size_t(sourceRowBytes);
        uint8_t* dst = made.Row(y);
        if (bpp != 32) {
            std::memcpy(dst, src, usedBytes);
            continue;
        }
        uint8_t* alpha = made.alpha_.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
            alpha[x] = src[4 * x + 3];
        }
    }
    // With width 10 two pixels spill into the last byte, the mask is 0xC0 and the lower six bits
    // are cleared.
    if (bpp == 1 && width % 8 != 0) {
        // Padding bits beyond the last pixel are kept 0 so that rows compare equal.
        const uint8_t mask = uint8_t(0xFF << (8 - width % 8));
        for (int y = 0; y < height; ++y)
            made.Row(y)[width / 8] &= mask;
    }
    // The copy is complete by now, so `pixels` may even point into this picture's own rows. The
    // old alpha plane goes, as it belonged to the old pixels.
    ReplacePixels(std::move(made), false);
    return true;
}

void CPicture::ReplacePixels(CPicture&& made, bool keepAlpha)
{
    // Alpha is indexed by width and height, so the old plane can move over only when the size is
    // unchanged.
    if (made.alpha_.empty() && keepAlpha && made.width_ == width_ && made.height_ == height_)
        made.alpha_ = std::move(alpha_);
    // The tags must be copied into `made` first, because the move below overwrites all fields of
    // this picture.
    made.xDpi_ = xDpi_;
    made.yDpi_ = yDpi_;
    made.jpegQuality_ = jpegQuality_;
    made.tiffCodec_ = tiffCodec_;
    *this = std::move(made);
}

void CPicture::Clear()
{
    // Resolution tags and encoder settings survive; only size, depth, pixels and alpha go.
    width_ = height_ = bpp_ = rowBytes_ = 0;
    bits_.clear();
    alpha_.clear();
}

bool CPicture::SetAlpha(std::vector<uint8_t> alpha)
{
    if (!IsValid() || alpha.size() != size_t(width_) * size_t(height_))
        return false;
    alpha_ = std::move(alpha);
    return true;
}

cv::Mat CPicture::AsMat()
{
    // Eight 1-bit pixels share a byte, which a matrix element cannot express; such pictures go
    // through UnpackBits instead.
    if (!IsValid() || bpp_ == 1)
        return {};
    return cv::Mat(height_, width_, bpp_ == 24 ? CV_8UC3 : CV_8UC1, bits_.data(), size_t(rowBytes_));
}

cv::Mat CPicture::AsMat() const
{
    // The cast serves only to share the code above; a view taken from a const picture is for
    // reading.
    return const_cast<CPicture*>(this)->AsMat();
}

namespace {

// The pixels as an 8-bit plane (1-bit pictures unpacked to 0/255), sharing storage
// when the depth allows it.
cv::Mat WorkingPlane(const CPicture& picture)
{
    // At 8 and 24 bits the result aliases the picture's own pixels, so an operation given this
    // plane must put its result into another matrix.
    if (picture.GetBpp() == 1)
        return UnpackBits(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), picture.GetRowBytes());
    return picture.AsMat();
}

cv::Mat AlphaMat(const CPicture& picture)
{
    if (!picture.HasAlpha())
        return {};
    // Alpha rows have no padding, so the matrix takes its default step, the width.
    return cv::Mat(picture.GetHeight(), picture.GetWidth(), CV_8UC1,
                   const_cast<uint8_t*>(picture.Alpha().data()));
}

// Rebuilds a picture from a result plane of the same kind as WorkingPlane gives
// (8-bit 0/255 for 1-bit pictures), keeping depth, DPI and encoder settings.
CPicture FromPlane(const CPicture& like, const cv::Mat& plane, const cv::Mat& alpha)
{
    CPicture made(plane.cols, plane.rows, like.GetBpp());
    if (like.GetBpp() == 1) {
        PackBits(plane, made.GetBits(), made.GetRowBytes());
    } else {
        // `target` already has the plane's size and type, so copyTo fills the picture's buffer in
        // place, row by row past the padding, instead of allocating a new one.
        cv::Mat target = made.AsMat();
        plane.copyTo(target);
    }
    if (!alpha.empty()) {
        // Copying into a vector removes any row step the matrix has, as the alpha plane must be
        // without gaps.
        std::vector<uint8_t> a(size_t(alpha.cols) * size_t(alpha.rows));
        cv::Mat target(alpha.rows, alpha.cols, CV_8UC1, a.data());
        alpha.copyTo(target);
        made.SetAlpha(std::move(a));
    }
    made.SetXDPI(like.GetXDPI());
    made.SetYDPI(like.GetYDPI());
    made.SetJpegQuality(like.GetJpegQuality());
    made.SetTiffCodec(like.GetTiffCodec());
    return made;
}

// Runs `op` on the pixels and, when there is one, on the alpha plane. It must return the same size
// for both, or SetAlpha refuses the plane and the alpha is lost. The element type must stay as it
// was given.
bool Transform(CPicture& picture, const std::function<cv::Mat(const cv::Mat&)>& op)
{
    if (!picture.IsValid())
        return false;
    cv::Mat alpha = AlphaMat(picture);
    CPicture made = FromPlane(picture, op(WorkingPlane(picture)), alpha.empty() ? alpha : op(alpha));
    picture = std::move(made);
    return true;
}

// A quarter turn swaps the horizontal and vertical resolution.
bool QuarterTurn(CPicture& picture, cv::RotateFlags storedTurn)
{
    // Read both values before the turn; Transform carries them over unswapped and they are
    // exchanged afterwards. A page of 300 × 200 DPI ends as 200 × 300.
    const int x = picture.GetXDPI(), y = picture.GetYDPI();
    if (!Transform(picture, [&](const cv::Mat& m) {
            cv::Mat r;
            cv::rotate(m, r, storedTurn);
            return r;
        }))
        return false;
    picture.SetXDPI(y);
    picture.SetYDPI(x);
    return true;
}

}  // namespace

// Rows are stored bottom-up, so a turn as seen on screen is the opposite turn of the
// stored matrix.
bool CPicture::RotateLeft()
{
    return QuarterTurn(*this, cv::ROTATE_90_CLOCKWISE);
}

bool CPicture::RotateRight()
{
    return QuarterTurn(*this, cv::ROTATE_90_COUNTERCLOCKWISE);
}

bool CPicture::Rotate180()
{
    return Transform(*this, [](const cv::Mat& m) {
        cv::Mat r;
        cv::rotate(m, r, cv::ROTATE_180);
        return r;
    });
}

bool CPicture::Rotate(double degrees, Bgr fill, ResampleMode mode)
{
    if (!IsValid())
        return false;
    const double radians = degrees * CV_PI / 180.0;
    const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
    // The box around the turned picture: 100 × 50 turned by 30 degrees needs 86.6 + 25 = 112
    // columns and 50 + 43.3 = 93 rows. At least one pixel remains on each side.
    const int newWidth = std::max(1, int(std::lround(width_ * c + height_ * s)));
    const int newHeight = std::max(1, int(std::lround(width_ * s + height_ * c)));
    // Rows are stored bottom-up: a turn as seen is the opposite turn of the stored matrix.
    cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f((width_ - 1) / 2.0f, (height_ - 1) / 2.0f), -degrees, 1.0);
    // Moves the old centre onto the centre of the new canvas; without it the turned corners would
    // fall outside.
    turn.at<double>(0, 2) += (newWidth - width_) / 2.0;
    turn.at<double>(1, 2) += (newHeight - height_) / 2.0;
    const int interpolation = mode == ResampleMode::Nearest ? cv::INTER_NEAREST : cv::INTER_LINEAR;
    // The value must suit the plane being warped: three channels in stored order, a grey level, or
    // 0/255 for an unpacked 1-bit picture.
    const cv::Scalar value = bpp_ == 24 ? cv::Scalar(fill.b, fill.g, fill.r)
                                        : cv::Scalar(bpp_ == 8 ? LumaOf(fill) : (LumaOf(fill) > 127 ? 255 : 0));
    return Transform(*this, [&](const cv::Mat& m) {
        cv::Mat r;
        // Transform calls this for both planes, and the address tells them apart. New corners get
        // alpha 255, so Mix treats the fill as visible.
        const bool isAlpha = m.data == alpha_.data() && !alpha_.empty();
        cv::warpAffine(m, r, turn, cv::Size(newWidth, newHeight), interpolation, cv::BORDER_CONSTANT,
                       isAlpha ? cv::Scalar(255) : value);
        return r;
    });
}

Bgr CPicture::GetPixelColor(int x, int y) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const uint8_t* row = Row(y);
    if (bpp_ == 24)
        return Bgr{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x20.
    const uint8_t level = bpp_ == 8 ? row[x] : ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
    return Bgr{level, level, level};
}

void CPicture::SetPixelColor(int x, int y, Bgr colour)
{
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* row = Row(y);
    if (bpp_ == 24) {
        row[3 * x] = colour.b;
        row[3 * x + 1] = colour.g;
        row[3 * x + 2] = colour.r;
    } else if (bpp_ == 8) {
        row[x] = uint8_t(LumaOf(colour));
    } else if (LumaOf(colour) > 127) {
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    } else {
        row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
    }
}

bool CPicture::Flip()
{
    return Transform(*this, [](const cv::Mat& m) {
        cv::Mat r;
        cv::flip(m, r, 0);
        return r;
    });
}

bool CPicture::Crop(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    // Clamping comes before the emptiness test, so a rectangle wholly outside collapses to nothing
    // and is refused.
    left = std::clamp(left, 0, width_);
    right = std::clamp(right, 0, width_);
    top = std::clamp(top, 0, height_);
    bottom = std::clamp(bottom, 0, height_);
    if (right <= left || bottom <= top)
        return false;
    // Top and bottom count from the top; stored row 0 is the bottom row.
    const cv::Rect keep(left, height_ - bottom, right - left, bottom - top);
    // In a picture 100 rows high, top 10 and bottom 30 select stored rows 70 to 89. The alpha
    // plane is cut by the same rectangle.
    return Transform(*this, [&](const cv::Mat& m) { return m(keep).clone(); });
}

bool CPicture::Resample(int newWidth, int newHeight, ResampleMode mode)
{
    if (!IsValid() || !IsPictureSizeAllowed(newWidth, newHeight))
        return false;
    const int interpolation = mode == ResampleMode::Nearest ? cv::INTER_NEAREST : cv::INTER_LINEAR;
    // Alpha is scaled with the same interpolation, so Bilinear can leave values between 0 and 255
    // at its edges; Mix copies those pixels in full.
    return Transform(*this, [&](const cv::Mat& m) {
        cv::Mat r;
        cv::resize(m, r, cv::Size(newWidth, newHeight), 0, 0, interpolation);
        return r;
    });
}

bool CPicture::Expand(int left, int top, int right, int bottom, Bgr fill)
{
    if (!IsValid() || left < 0 || top < 0 || right < 0 || bottom < 0)
        return false;
    cv::Scalar value;
    if (bpp_ == 24)
        value = cv::Scalar(fill.b, fill.g, fill.r);
    else if (bpp_ == 8)
        value = cv::Scalar(LumaOf(fill));
    else
        value = cv::Scalar(LumaOf(fill) > 127 ? 255 : 0);
    // Transform does not fit here, as the border values differ: pixels get `fill`, alpha gets 255
    // so that the margin counts as visible.
    cv::Mat alpha = AlphaMat(*this);
    // The added top rows follow the stored rows (bottom-up), so they go after them.
    cv::Mat plane;
    cv::copyMakeBorder(WorkingPlane(*this), plane, bottom, top, left, right, cv::BORDER_CONSTANT, value);
    cv::Mat newAlpha;
    if (!alpha.empty())
        cv::copyMakeBorder(alpha, newAlpha, bottom, top, left, right, cv::BORDER_CONSTANT, cv::Scalar(255));
    *this = FromPlane(*this, plane, newAlpha);
    return true;
}

bool CPicture::Mix(const CPicture& source, int xOffset, int yOffset)
{
    if (!IsValid() || !source.IsValid())
        return false;
    // Work on a copy: the depth conversion must not change the caller's picture, and mixing a
    // picture into itself reads unchanged pixels.
    CPicture src = source;
    // The conversions used here keep the alpha plane, so transparency still applies afterwards.
    if (src.bpp_ != bpp_) {
        bool converted = true;
        if (bpp_ == 24)
            converted = src.IncreaseBpp(24);
        else if (bpp_ == 8)
            converted = src.GrayScale();
        else
            converted = src.Threshold(127);
        if (!converted)
            return false;
    }
    // The range of this picture's pixels that have a source pixel. A 30-wide source on a 100-wide
    // picture with xOffset -70 gives x from 70 up to, but not including, 100.
    const int x0 = std::max(0, -xOffset), x1 = std::min(width_, src.width_ - xOffset);
    const int y0 = std::max(0, -yOffset), y1 = std::min(height_, src.height_ - yOffset);
    // No overlap counts as success with nothing to copy.
    if (x0 >= x1 || y0 >= y1)
        return true;
    const bool useAlpha = src.HasAlpha();
    for (int y = y0; y < y1; ++y) {
        const uint8_t* from = src.Row(y + yOffset);
        uint8_t* to = Row(y);
        const uint8_t* alpha = useAlpha ? src.alpha_.data() + size_t(y + yOffset) * size_t(src.width_) : nullptr;
        for (int x = x0; x < x1; ++x) {
            const int sx = x + xOffset;
            if (alpha && alpha[sx] == 0)
                continue;
            if (bpp_ == 24) {
                std::memcpy(to + 3 * x, from + 3 * sx, 3);
            } else if (bpp_ == 8) {
                to[x] = from[sx];
            } else {
                const bool white = from[sx >> 3] & (0x80 >> (sx & 7));
                if (white)
                    to[x >> 3] |= uint8_t(0x80 >> (x & 7));
                else
                    to[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
            }
        }
    }
    return true;
}

bool CPicture::GrayScale()
{
    if (!IsValid())
        return false;
    if (bpp_ == 8)
        return true;
    CPicture made(width_, height_, 8);
    // A view onto the new picture's buffer; size and type already match, so the conversion writes
    // straight into it.
    cv::Mat rows = made.AsMat();
    if (bpp_ == 24)
        cv::cvtColor(AsMat(), rows, cv::COLOR_BGR2GRAY);
    else
        UnpackBitsInto(GetBits(), rowBytes_, rows);
    ReplacePixels(std::move(made), true);
    return true;
}

bool MakeJpegStorable(CPicture& picture)
{
    // An empty picture has depth 0 and passes as well, so true does not mean there are pixels to
    // encode.
    return picture.GetBpp() != 1 || picture.GrayScale();
}

bool CPicture::IncreaseBpp(int bpp)
{
    if (!IsValid() || (bpp != 8 && bpp != 24) || bpp < bpp_)
        return false;
    if (bpp == bpp_)
        return true;
    // From 1 bit the way to 24 leads through grey; after this call bpp_ is 8, which the code below
    // relies on.
    if (bpp_ == 1 && !GrayScale())
        return false;
    if (bpp == 8)
        return true;
    CPicture made(width_, height_, 24);
    cv::cvtColor(AsMat(), made.AsMat(), cv::COLOR_GRAY2BGR);
    ReplacePixels(std::move(made), true);
    return true;
}

bool CPicture::Threshold(int level)
{
    if (!IsValid())
        return false;
    // The level has no effect on a picture that is already 1-bit.
    if (bpp_ == 1)
        return true;
    if (!GrayScale())
        return false;
    CPicture made(width_, height_, 1);
    PackBits(AsMat(), made.GetBits(), made.GetRowBytes(), level);
    ReplacePixels(std::move(made), true);
    return true;
}

// The integer hue-saturation-lightness conversion on 0…255 scales; a grey colour has
// saturation 0 and the conventional "undefined" hue of two thirds of the scale.
void CPicture::RGBtoHSL(uint8_t r, uint8_t g, uint8_t b, uint8_t& h, uint8_t& s, uint8_t& l)
{
    constexpr int kHslMax = 255;
    constexpr int kRgbMax = 255;
    constexpr int kUndefinedHue = kHslMax * 2 / 3;
    const int maxC = std::max({r, g, b});
    const int minC = std::min({r, g, b});
    // Half the sum of the extremes, rounded: pure red has 255 and 0 and gives 65280 / 510 = 128.
    const int light = ((maxC + minC) * kHslMax + kRgbMax) / (2 * kRgbMax);
    l = uint8_t(light);
    if (maxC == minC) {
        s = 0;
        h = uint8_t(kUndefinedHue);
        return;
    }
    // Greys have returned above, so delta is at least 1. For the same reason neither saturation
    // divisor can be zero: the sum of the extremes lies between 1 and 509.
    const int delta = maxC - minC;
    if (light <= kHslMax / 2)
        s = uint8_t((delta * kHslMax + (maxC + minC) / 2) / (maxC + minC));
    else
        s = uint8_t((delta * kHslMax + (2 * kRgbMax - maxC - minC) / 2) / (2 * kRgbMax - maxC - minC));
    // Each delta is the channel's distance from the maximum, scaled to a sixth of the hue circle
    // (42) and rounded.
    const int rDelta = ((maxC - r) * (kHslMax / 6) + delta / 2) / delta;
    const int gDelta = ((maxC - g) * (kHslMax / 6) + delta / 2) / delta;
    const int bDelta = ((maxC - b) * (kHslMax / 6) + delta / 2) / delta;
    int hue;
    // The largest channel picks the third of the circle: red starts at 0, green at 85, blue at
    // 170. On a tie red wins over green and green over blue.
    if (r == maxC)
        hue = bDelta - gDelta;
    else if (g == maxC)
        hue = kHslMax / 3 + rDelta - bDelta;
    else
        hue = 2 * kHslMax / 3 + gDelta - rDelta;
    // Reds leaning to blue fall below zero and wrap round: (255, 0, 128) gives 21 - 42 = -21,
    // stored as 234.
    if (hue < 0)
        hue += kHslMax;
    if (hue > kHslMax)
        hue -= kHslMax;
    h = uint8_t(hue);
}

}  // namespace pell
