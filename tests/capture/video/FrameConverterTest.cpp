/*
 * Checks that MJPEG and YUYV pictures come out as bottom-up BGR rows with padding. Destination
 * frames are prefilled with 0xEE, so a write into the padding, or one made by a refused call,
 * shows up as a changed byte. The JPEG input is compressed here from a known pattern, and the YUYV
 * input is computed.
 */
#include "capture/video/FrameConverter.h"

#include "capture/video/CaptureDevice.h"
#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>

namespace pell {
namespace {

// Quality 100 without chroma subsampling keeps the compression loss small enough for a tight
// tolerance. The null output pointer makes TurboJPEG allocate the buffer, so it is copied out and
// then released with tjFree.
std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& bgr, int width, int height)
{
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, bgr.data(), width, width * 3, height, TJPF_BGR, &out, &size, TJSAMP_444, 100, 0);
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

// Largest difference between a top-down BGR picture and a bottom-up padded frame;
// the padding must stay untouched (0xEE).
int CompareBottomUp(const std::vector<uint8_t>& topDown, const std::vector<uint8_t>& frame, int width, int height,
                    bool* paddingKept)
{
    const int rowBytes = FrameRowBytes(width);
    int worst = 0;
    *paddingKept = true;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = topDown.data() + size_t(y) * width * 3;
        // Picture row y is stored as row height - 1 - y: for a height of 37, row 0 is found at 36.
        const uint8_t* dst = frame.data() + size_t(height - 1 - y) * rowBytes;
        for (int i = 0; i < width * 3; ++i)
            worst = std::max(worst, std::abs(int(src[i]) - int(dst[i])));
        for (int i = width * 3; i < rowBytes; ++i)
            *paddingKept = *paddingKept && dst[i] == 0xEE;
    }
    return worst;
}

class MjpegDecode : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(MjpegDecode, LandsBottomUpInPaddedRows)
{
    const auto [w, h] = GetParam();
    const auto picture = CEmulatedUvcCamera::PatternBgr(w, h);
    const auto jpeg = Jpeg(picture, w, h);
    std::vector<uint8_t> frame(size_t(FrameRowBytes(w)) * h, 0xEE);
    CMjpegDecoder decoder;
    ASSERT_TRUE(decoder.Decode(jpeg.data(), jpeg.size(), w, h, frame.data(), FrameRowBytes(w)));
    bool paddingKept = false;
    EXPECT_LE(CompareBottomUp(picture, frame, w, h, &paddingKept), 12);
    EXPECT_TRUE(paddingKept);
}

// Widths 641 and 17 give 1923 and 51 pixel bytes, which are not multiples of four, while 640 gives
// an even 1920.
INSTANTIATE_TEST_SUITE_P(Sizes, MjpegDecode,
                         ::testing::Values(std::pair{641, 37}, std::pair{640, 480}, std::pair{17, 3}));

TEST(MjpegDecodeErrors, RefusesWrongSizeAndBrokenData)
{
    const auto jpeg = Jpeg(CEmulatedUvcCamera::PatternBgr(64, 48), 64, 48);
    std::vector<uint8_t> frame(size_t(FrameRowBytes(64)) * 48, 0xEE);
    CMjpegDecoder decoder;
    EXPECT_FALSE(decoder.Decode(jpeg.data(), jpeg.size(), 32, 48, frame.data(), FrameRowBytes(64)));
    const std::vector<uint8_t> garbage(500, 0x42);
    EXPECT_FALSE(decoder.Decode(garbage.data(), garbage.size(), 64, 48, frame.data(), FrameRowBytes(64)));
    EXPECT_FALSE(decoder.Decode(jpeg.data(), 0, 64, 48, frame.data(), FrameRowBytes(64)));
    // A frame cut short (as a camera sends one when its USB transfer breaks off).
    EXPECT_FALSE(decoder.Decode(jpeg.data(), jpeg.size() * 2 / 3, 64, 48, frame.data(), FrameRowBytes(64)));
    // The same decoder must still work after the four refusals above.
    EXPECT_TRUE(decoder.Decode(jpeg.data(), jpeg.size(), 64, 48, frame.data(), FrameRowBytes(64)));
    std::fill(frame.begin(), frame.end(), 0xEE);
    // A row length below the picture's would write outside the rows.
    EXPECT_FALSE(decoder.Decode(jpeg.data(), jpeg.size(), 64, 48, frame.data(), 64 * 3 - 1));
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST(YuyvConvert, HonoursSourceStrideAndDestinationPadding)
{
    // 642 pixels: rows of 1926 bytes padded to 1928; the source has 16 spare bytes per row.
    const int w = 642, h = 9, stride = w * 2 + 16;
    std::vector<uint8_t> yuyv(size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 2) {
            // Four bytes hold two pixels: bytes 0 and 2 are their brightness, 1 and 3 the shared
            // colour, where 128 means none. A converter that ignored the 1300-byte stride and
            // stepped by 1284 would drift into other rows.
            uint8_t* p = yuyv.data() + size_t(y) * stride + x * 2;
            p[0] = p[2] = uint8_t(16 + y * 20);  // grey rising downwards
            p[1] = p[3] = 128;
        }
    std::vector<uint8_t> frame(size_t(FrameRowBytes(w)) * h, 0xEE);
    ConvertYuyvToBgrBottomUp(yuyv.data(), stride, w, h, frame.data(), FrameRowBytes(w));
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = frame.data() + size_t(h - 1 - y) * FrameRowBytes(w);
        // Brightness 16 to 235 is stretched to 0 to 255: row 1 holds 36, which gives 20 * 255 /
        // 219, rounded to 23, and row 8 gives 186.
        const int expected = int((y * 20) * 255.0 / 219.0 + 0.5);
        EXPECT_NEAR(row[0], expected, 2) << "row " << y;
        // This is the last byte of the last pixel, offset 1925, directly before the padding at
        // 1926.
        EXPECT_NEAR(row[3 * (w - 1) + 2], expected, 2) << "row " << y;
        EXPECT_EQ(row[w * 3], 0xEE);
        EXPECT_EQ(row[w * 3 + 1], 0xEE);
    }
}

}  // namespace
}  // namespace pell
