/*
 * Converts between QImage and OpenCV matrices or raw bottom-up BGR rows, putting the channels in
 * the order the target expects. Each result has its own pixels; matrix views over Qt memory live
 * only within a call. Null, empty or wrongly typed input gives an empty result.
 */
#include "platform/qtimage/QtImageConvert.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>

namespace pell {

namespace {
// The rows must not overlap, since dst[3 * x] is written before src[3 * x] is read.
void BgrRowToRgb(const uint8_t* src, uint8_t* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        dst[3 * x] = src[3 * x + 2];
        dst[3 * x + 1] = src[3 * x + 1];
        dst[3 * x + 2] = src[3 * x];
    }
}
}  // namespace

QImage QImageFromBgr(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    QImage image(bgr.cols, bgr.rows, QImage::Format_RGB888);
    // Rows are addressed one by one because either side may pad them: Qt aligns to 4 bytes, so 5
    // RGB pixels take 16 bytes, not 15.
    for (int y = 0; y < bgr.rows; ++y)
        BgrRowToRgb(bgr.ptr<uint8_t>(y), image.scanLine(y), bgr.cols);
    return image;
}

QImage QImageRgb32FromBgr(const cv::Mat& bgr)
{
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    QImage image(bgr.cols, bgr.rows, QImage::Format_RGB32);
    // RGB32 is 0xffRRGGBB in native order: bytes B, G, R, 255 on this little-endian machine.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    cv::Mat view(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    // The view already has the size and type of the result, so cvtColor writes straight into the
    // image's memory instead of allocating a new matrix.
    cv::cvtColor(bgr, view, cv::COLOR_BGR2BGRA);
    return image;
}

namespace {
// Copies an image converted to `format` (8-bit channels) through `conversion`.
cv::Mat MatFromQImage(const QImage& image, QImage::Format format, int matType, int conversion)
{
    if (image.isNull())
        return {};
    // Must outlive `view`, which only borrows its pixels; cvtColor then fills `out` with a copy of
    // its own.
    const QImage converted = image.convertToFormat(format);
    const cv::Mat view(converted.height(), converted.width(), matType, const_cast<uchar*>(converted.constBits()),
                       size_t(converted.bytesPerLine()));
    cv::Mat out;
    cv::cvtColor(view, out, conversion);
    return out;
}
}  // namespace

cv::Mat BgrFromQImage(const QImage& image)
{
    return MatFromQImage(image, QImage::Format_RGB888, CV_8UC3, cv::COLOR_RGB2BGR);
}

cv::Mat BgraFromQImage(const QImage& image)
{
    return MatFromQImage(image, QImage::Format_RGBA8888, CV_8UC4, cv::COLOR_RGBA2BGRA);
}

QImage QImageFromBottomUpBgr(const uint8_t* pixels, int width, int height, int rowBytes)
{
    if (!pixels || width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    // With height 3, image row 0 comes from offset 2 * rowBytes, the last stored row.
    for (int y = 0; y < height; ++y)
        BgrRowToRgb(pixels + size_t(height - 1 - y) * size_t(rowBytes), image.scanLine(y), width);
    return image;
}

}  // namespace pell
