/*
 * Checks that ImageToMat turns 32-bit and 24-bit Qt images into a matrix of the same size with its
 * channels in blue, green, red order.
 */
#include "bench/cardgen/CardRenderer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace pell::cardgen {
namespace {

TEST(ImageToMat, CopiesEveryPixelOfOddWidthsThroughTheRowStride)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage image(7, 3, format);  // RGB888 rows of 21 bytes are padded to 24
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                image.setPixel(x, y, qRgb(x * 30, y * 80, 5 + x + y));
        const cv::Mat m = ImageToMat(image);
        ASSERT_EQ(m.cols, 7);
        ASSERT_EQ(m.rows, 3);
        // The pixel x = 2, y = 1 was set to red 60, green 80, blue 8 and must read back as (8, 80,
        // 60).
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(m.at<cv::Vec3b>(y, x), cv::Vec3b(uchar(5 + x + y), uchar(y * 80), uchar(x * 30)))
                    << x << "," << y;
    }
}

}  // namespace
}  // namespace pell::cardgen
