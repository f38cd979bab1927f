/*
 * These tests put small one-colour pictures into a temporary folder, build a CDemoFolderPlayer on
 * it, render a frame for a chosen time and look at single pixels. Pictures are written before the
 * player is constructed. Colours are in BGR order and rendered rows are stored bottom-up, which
 * At() hides. PNG is lossless, so its colours are compared exactly, while JPEG colours get a
 * tolerance.
 */
#include "capture/video/demo/DemoFolderPlayer.h"

#include "capture/video/demo/DemoFrameLayout.h"
#include "tests/support/TempFolder.h"

#include <png.h>
#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace pell {
namespace {

namespace fs = std::filesystem;

class DemoFolderPlayerTest : public ::testing::Test {
protected:
    // A picture of one colour (BGR), written as PNG.
    void WritePng(const char* name, int width, int height, cv::Vec3b bgr)
    {
        // cv::Mat takes rows before columns, hence height first.
        cv::Mat picture(height, width, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
        png_image image;
        // libpng's simplified interface needs the structure zeroed before version and the other
        // fields are set.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(width);
        image.height = static_cast<png_uint_32>(height);
        image.format = PNG_FORMAT_BGR;
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(png_image_write_to_file(&image, (folder / name).c_str(), 0, picture.data,
                                            static_cast<png_int_32>(picture.step), nullptr));
    }
    void WriteJpeg(const char* name, int width, int height, cv::Vec3b bgr)
    {
        cv::Mat picture(height, width, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
        tjhandle tj = tjInitCompress();
        // A null pointer with size 0 lets TurboJPEG allocate the output, which is why it goes back
        // through tjFree.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        ASSERT_EQ(tjCompress2(tj, picture.data, width, static_cast<int>(picture.step), height, TJPF_BGR, &jpeg, &size,
                              TJSAMP_444, 95, 0),
                  0);
        // The stream is a temporary, so the file is complete before the buffer is freed.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(jpeg), size);
        tjFree(jpeg);
        tjDestroy(tj);
    }
    void WriteText(const char* name, const char* text) { std::ofstream(folder / name) << text; }

    std::vector<uint8_t> Frame(CDemoFolderPlayer& player, int width, int height, double seconds)
    {
        // The 0xAB filling exposes bytes that Render leaves unwritten, such as row padding.
        std::vector<uint8_t> buffer(DemoFrameBytes(width, height), 0xAB);
        EXPECT_TRUE(player.Render(buffer.data(), buffer.size(), width, height, seconds));
        return buffer;
    }
    // Pixel (x, y) counted from the top-left corner of the frame.
    static cv::Vec3b At(const std::vector<uint8_t>& frame, int width, int height, int x, int y)
    {
        // The last stored row is the top of the picture: with height 240, y = 120 reads stored row
        // 119.
        const uint8_t* p = &frame[static_cast<size_t>(height - 1 - y) * DemoRowBytes(width) + x * 3];
        return {p[0], p[1], p[2]};
    }

    TempFolder temp{"pell-folder-player"};
    // Has to follow temp, because members are initialised in declaration order.
    const fs::path& folder = temp.Path();
};

// The files are created in reverse order, one with an upper-case extension, so a pass needs
// sorting and a case-blind match. The text file and the directory named like a picture must not be
// listed.
TEST_F(DemoFolderPlayerTest, PlaysThePicturesInNameOrderInALoop)
{
    WriteJpeg("b.JPG", 64, 48, {0, 0, 255});
    WritePng("a.png", 64, 48, {255, 0, 0});
    WriteText("notes.txt", "not a picture");
    fs::create_directory(folder / "sub.png");
    CDemoFolderPlayer player(folder, 2.0);
    ASSERT_EQ(player.Files().size(), 2u);
    EXPECT_EQ(player.Files()[0].filename(), "a.png");
    struct Case {
        double seconds;
        int index;
    };
    // At 2 seconds a picture, 2.0 already belongs to the second, and 4.1 / 2 gives slot 2, which
    // wraps to 0. A negative time counts backwards: -0.5 falls in slot -1, the last picture, where
    // plain truncation would give 0.
    for (const Case& c : {Case{0, 0}, Case{1.9, 0}, Case{2.0, 1}, Case{4.1, 0}, Case{-0.5, 1}})
        EXPECT_EQ(player.FileIndexAt(c.seconds), c.index) << c.seconds;

    const auto blue = Frame(player, 320, 240, 0.5);
    const auto red = Frame(player, 320, 240, 2.5);
    EXPECT_EQ(At(blue, 320, 240, 160, 120), cv::Vec3b(255, 0, 0));
    const cv::Vec3b r = At(red, 320, 240, 160, 120);
    EXPECT_LT(r[0], 8);
    EXPECT_LT(r[1], 8);
    EXPECT_GT(r[2], 247);
}

TEST_F(DemoFolderPlayerTest, KeepsProportionsOnAnOddWidth)
{
    // A square picture in a 4:3 frame: grey bars left and right, none at top and bottom.
    WritePng("square.png", 100, 100, {0, 255, 0});
    CDemoFolderPlayer player(folder);
    // 401 pixels take 1203 bytes, which is no multiple of 4, so rows need padding; a width of 400
    // would need none. Scaled by 3 the square is 300 wide, leaving 101 columns for the two bars.
    const int width = 401, height = 300;
    const auto frame = Frame(player, width, height, 0);
    EXPECT_EQ(At(frame, width, height, 200, 0), cv::Vec3b(0, 255, 0));
    EXPECT_EQ(At(frame, width, height, 200, height - 1), cv::Vec3b(0, 255, 0));
    EXPECT_EQ(At(frame, width, height, 10, 150), cv::Vec3b(32, 32, 32));
    EXPECT_EQ(At(frame, width, height, width - 10, 150), cv::Vec3b(32, 32, 32));
    EXPECT_EQ(At(frame, width, height, 60, 150), cv::Vec3b(0, 255, 0));  // picture spans 50 … 350
    // Index width * 3 is the first byte after the colours. Frame() had set it to 0xAB, so 0 shows
    // that Render cleared it. Here y counts stored rows, which makes no difference as all are
    // visited.
    for (int y = 0; y < height; ++y)
        EXPECT_EQ(frame[static_cast<size_t>(y) * DemoRowBytes(width) + width * 3], 0) << "padding of row " << y;
}

TEST_F(DemoFolderPlayerTest, PassesOverFilesThatDoNotDecode)
{
    WriteText("a.jpg", "this is no JPEG");
    WritePng("b.png", 32, 32, {10, 20, 30});
    CDemoFolderPlayer player(folder, 1.0);
    // 0.2 s lies in the slot of a.jpg, so seeing the colour of b.png shows that the player moved
    // on within the same call.
    const auto frame = Frame(player, 64, 64, 0.2);
    EXPECT_EQ(At(frame, 64, 64, 32, 32), cv::Vec3b(10, 20, 30));
}

TEST_F(DemoFolderPlayerTest, PassesOverAPictureTooLargeToHold)
{
    // A valid PNG header announcing 100000 × 100000 pixels (30 GB decoded).
    static const unsigned char kHuge[] =
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x01\x86\xA0\x00\x01\x86\xA0"
        "\x08\x02\x00\x00\x00\x27\x30\x9C\x9F\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";
    // The - 1 drops the terminating zero of the string literal.
    std::ofstream(folder / "a.png", std::ios::binary).write(reinterpret_cast<const char*>(kHuge), sizeof kHuge - 1);
    WriteJpeg("b.jpg", 32, 32, {200, 200, 200});
    CDemoFolderPlayer player(folder, 1.0);
    const auto frame = Frame(player, 64, 64, 0.2);
    const cv::Vec3b p = At(frame, 64, 64, 32, 32);
    // The picture is grey, so one channel is enough; 3 allows for JPEG loss.
    EXPECT_NEAR(p[0], 200, 3);
}

TEST_F(DemoFolderPlayerTest, RefusesWhenNothingCanBeShown)
{
    // All three players get this one buffer, and the comparison at the end shows that no refused
    // Render wrote to it.
    std::vector<uint8_t> buffer(DemoFrameBytes(64, 64), 0x5A);
    CDemoFolderPlayer empty(folder);
    EXPECT_FALSE(empty.Render(buffer.data(), buffer.size(), 64, 64, 0));
    EXPECT_EQ(empty.FileIndexAt(0), -1);
    // Constructing on a folder that does not exist must not throw; the refusal comes from Render.
    CDemoFolderPlayer missing(folder / "no-such-folder");
    EXPECT_FALSE(missing.Render(buffer.data(), buffer.size(), 64, 64, 0));
    WriteText("broken.png", "no PNG either");
    CDemoFolderPlayer broken(folder);
    // The only file fails to decode, so the search for a usable picture has to end after going
    // round once.
    EXPECT_FALSE(broken.Render(buffer.data(), buffer.size(), 64, 64, 0));
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0x5A));
}

}  // namespace
}  // namespace pell
