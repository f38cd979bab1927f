#include "platform/qtimage/QtImageConvert.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace pell {
namespace {

// Odd widths make every row padded on both sides (QImage pads to 4 bytes, the
// bottom-up buffer too, a cv::Mat view of a wider matrix has its own step).
TEST(QtImageConvert, RoundTripsKeepEveryPixelWithPaddedRows)
{
    cv::Mat wide(3, 9, CV_8UC3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            wide.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t(x), uint8_t(10 * y), 200);
    const cv::Mat bgr = wide(cv::Rect(1, 0, 5, 3));  // step 27 bytes, 5 pixels wide
    const QImage q = QImageFromBgr(bgr);
    ASSERT_EQ(q.width(), 5);
    EXPECT_EQ(q.pixelColor(2, 1), QColor(200, 10, 3));  // red from the third byte
    const cv::Mat back = BgrFromQImage(q);
    EXPECT_EQ(cv::norm(back, bgr, cv::NORM_INF), 0);
    EXPECT_TRUE(QImageFromBgr(cv::Mat(2, 2, CV_8UC1)).isNull());

    const QImage screen = QImageRgb32FromBgr(bgr);
    ASSERT_EQ(screen.format(), QImage::Format_RGB32);
    ASSERT_EQ(screen.width(), 5);
    EXPECT_EQ(screen.pixel(2, 1), qRgb(200, 10, 3));  // opaque, channels in place
    EXPECT_EQ(cv::norm(BgrFromQImage(screen), bgr, cv::NORM_INF), 0);
    EXPECT_TRUE(QImageRgb32FromBgr(cv::Mat(2, 2, CV_8UC1)).isNull());
}

TEST(QtImageConvert, BottomUpBufferIsTurnedOver)
{
    const int w = 3, h = 2, rowBytes = 12;  // 9 bytes of pixels + 3 of padding
    std::vector<uint8_t> buf(rowBytes * h, 0xAB);
    // Bottom row first: blue; top row: red.
    for (int x = 0; x < w; ++x) {
        buf[3 * x] = 255, buf[3 * x + 1] = 0, buf[3 * x + 2] = 0;
        buf[rowBytes + 3 * x] = 0, buf[rowBytes + 3 * x + 1] = 0, buf[rowBytes + 3 * x + 2] = 255;
    }
    const QImage q = QImageFromBottomUpBgr(buf.data(), w, h, rowBytes);
    EXPECT_EQ(q.pixelColor(2, 0), QColor(255, 0, 0));
    EXPECT_EQ(q.pixelColor(2, 1), QColor(0, 0, 255));
}

TEST(QtImageConvert, AlphaSurvives)
{
    QImage q(7, 1, QImage::Format_ARGB32);
    q.fill(QColor(10, 20, 30, 0));
    q.setPixelColor(6, 0, QColor(10, 20, 30, 255));
    const cv::Mat m = BgraFromQImage(q);
    EXPECT_EQ(m.at<cv::Vec4b>(0, 0)[3], 0);
    EXPECT_EQ(m.at<cv::Vec4b>(0, 6), cv::Vec4b(30, 20, 10, 255));
}

}  // namespace
}  // namespace pell
