// `capture --format` and `--resolution` on an emulated USB camera whose YUYV sizes
// stop below its MJPG ones: the size is checked against the format that streams,
// and a size the driver changes is used and reported.

#include "EmulatedCameraSession.h"

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace pell::test {
namespace {

// Width and height from a PNG file's header; 0 × 0 when it is none.
std::pair<int, int> PngSize(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return {0, 0};
    auto be32 = [&](int at) { return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 | int(header[at + 3]); };
    return {be32(16), be32(20)};
}

TEST(UsbCameraFormats, SizesAreCheckedPerFormatAndTheDriversSizeIsUsed)
{
    struct Case {
        const char* what;
        std::vector<std::string> options;
        int status;
        std::string err;                  // part of standard error ("" : nothing)
        std::pair<int, int> picture;      // size of the one file written (0 × 0: none)
        uint32_t streamed;                // the camera's format afterwards (0: not checked)
    };
    const Case cases[] = {
        {"YUYV lacks the size", {"--format", "yuyv", "--resolution", "2592x1944"}, 2,
         "does not offer 2592x1944 in YUYV (offers 640*480, 1280*960)", {0, 0}, 0},
        {"YUYV has the size", {"--format", "yuyv", "--resolution", "1280x960"}, 0, "", {1280, 960},
         V4L2_PIX_FMT_YUYV},
        {"MJPG has the size", {"--format", "mjpg", "--resolution", "2592x1944"}, 0, "", {2592, 1944},
         V4L2_PIX_FMT_MJPEG},
        {"no camera format has the size", {"--resolution", "1000x1000"}, 2, "does not offer 1000x1000", {0, 0}, 0},
        {"the driver sets another size", {"--format", "mjpg", "--resolution", "1600x1200"}, 0,
         "the camera set 640x480 instead of 1600x1200", {640, 480}, V4L2_PIX_FMT_MJPEG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedCameraSpec spec = TypicalDocumentCameraSpec();
        spec.framesPerSecond = 60;
        spec.setsInstead[{1600, 1200}] = {640, 480};
        EmulatedCameraSession cameras(spec);
        TempFolder out{"pell-formats"};
        std::vector<std::string> args{"capture", "--type", "png", "--auto-crop", "off", "--folder", out.Text()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CommandOutcome o = cameras.Run(args);
        EXPECT_EQ(o.status, c.status);
        if (c.err.empty())
            EXPECT_TRUE(o.err.empty()) << o.err;
        else
            EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        if (c.picture.first == 0) {
            EXPECT_TRUE(o.out.empty());
            EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
        } else {
            ASSERT_EQ(o.out.size(), 1u);
            EXPECT_EQ(PngSize(o.out[0]), c.picture);
        }
        if (c.streamed)
            EXPECT_EQ(cameras.camera.CurrentFormat("/dev/video0").pixelformat, c.streamed);
    }
}

}  // namespace
}  // namespace pell::test
