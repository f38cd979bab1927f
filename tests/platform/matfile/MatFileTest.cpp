/*
 * Writes pictures to BMP and JPEG files in a temporary folder and reads them back through
 * ReadMatFile. The source pictures come from Pattern; BMP has to return the exact pixels, while
 * JPEG, being lossy, is held only to its size and leading bytes. Input that cannot be read is
 * expected to give an empty cv::Mat.
 */
#include "platform/matfile/MatFile.h"
#include "tests/support/TempFolder.h"

#include <opencv2/core.hpp>

#include <fstream>
#include <gtest/gtest.h>

namespace pell {
namespace {

class MatFileTest : public testing::Test {
protected:
    // A picture whose every pixel differs, odd-sized so rows need padding.
    static cv::Mat Pattern(int width, int height)
    {
        cv::Mat m(height, width, CV_8UC3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t(x * 7 + y), uint8_t(y * 5), uint8_t(x + 2 * y));
        return m;
    }

    // Must stay declared before dir_, whose initialiser calls temp_.Path(): members are built in
    // declaration order.
    TempFolder temp_{"matfile"};
    const std::filesystem::path dir_ = temp_.Path();
};

TEST_F(MatFileTest, BmpRoundTripKeepsEveryPixelOfOddSizes)
{
    // Widths 1, 3, 5 and 33 need 1, 3, 1 and 1 padding bytes. For 5 x 7, a row of 15 bytes becomes
    // 16, so the file has 54 + 112 = 166 bytes.
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 2}, {5, 7}, {33, 9}}) {
        const cv::Mat original = Pattern(w, h);
        const auto file = dir_ / "p.bmp";
        ASSERT_TRUE(WriteBmpFile(file, original));
        // 54-byte header, rows padded to 4 bytes.
        EXPECT_EQ(std::filesystem::file_size(file), 54u + size_t((w * 3 + 3) / 4 * 4) * h);
        const cv::Mat back = ReadMatFile(file);
        ASSERT_EQ(back.size(), original.size()) << w << "x" << h;
        EXPECT_EQ(cv::norm(back, original, cv::NORM_INF), 0) << w << "x" << h;
    }
}

TEST_F(MatFileTest, ReadsASubMatrixThroughItsRowStride)
{
    const cv::Mat big = Pattern(40, 20);
    // The view's 51-byte rows lie 120 bytes apart in big, so a writer that copied them as one
    // block would store pixels from outside the view.
    const cv::Mat view = big(cv::Rect(3, 2, 17, 5));  // not continuous
    ASSERT_TRUE(WriteBmpFile(dir_ / "v.bmp", view));
    EXPECT_EQ(cv::norm(ReadMatFile(dir_ / "v.bmp"), view, cv::NORM_INF), 0);
}

TEST_F(MatFileTest, JpegIsARealJpegOfTheSameSize)
{
    const cv::Mat original = Pattern(31, 17);
    const auto file = dir_ / "p.jpg";
    ASSERT_TRUE(WriteJpegFile(file, original, 95));
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[3] = {};
    in.read(reinterpret_cast<char*>(magic), 3);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
    EXPECT_EQ(magic[2], 0xFF);
    const cv::Mat back = ReadMatFile(file);
    EXPECT_EQ(back.size(), original.size());
}

TEST_F(MatFileTest, BrokenOrForeignFilesGiveEmptyPictures)
{
    const cv::Mat original = Pattern(9, 9);
    ASSERT_TRUE(WriteBmpFile(dir_ / "whole.bmp", original));
    std::ifstream in(dir_ / "whole.bmp", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::pair<const char*, std::string> cases[] = {
        {"truncated bmp", bytes.substr(0, bytes.size() / 2)},
        {"header only", bytes.substr(0, 54)},
        {"text", "hello, this is not a picture"},
        {"empty", ""},
    };
    for (const auto& [what, content] : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the read; opening truncates what the previous case left.
        std::ofstream(dir_ / "bad", std::ios::binary) << content;
        EXPECT_TRUE(ReadMatFile(dir_ / "bad").empty()) << what;
    }
    EXPECT_TRUE(ReadMatFile(dir_ / "missing.bmp").empty());
}

}  // namespace
}  // namespace pell
