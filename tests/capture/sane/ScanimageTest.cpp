// SANE's own command-line front end scanimage against the demo camera, through the
// build's SANE configuration folder (bin/sane: dll.conf and the backend library).

#include "platform/picture/Picture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace pell {
namespace {

namespace fs = std::filesystem;

const std::string kSaneFolder = std::string(PELL_INSTALL_DIR) + "/sane";

using test::HaveTool;
using test::RunShellCommand;

std::string Quote(const std::string& s)
{
    return test::ShellQuoted(s);
}

std::string Content(const fs::path& file)
{
    return ReadFileBytes(file);
}

// The first line a command prints.
[[maybe_unused]] std::string FirstLine(const std::string& command)
{
    const std::string out = RunShellCommand(command).output;
    return out.substr(0, out.find('\n'));
}

// Under a sanitizer each tracker cycle takes so long that a page may not lie still
// for the tracker within the demo page's still time or the automatic crop's wait.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// scanimage is not built with the sanitizer a sanitized build of the backend needs:
// its run-time library is loaded first so that the backend can run inside it. Then
// `more`, libraries to load before the program's own.
std::string SanitizerPreload(const std::string& more = {})
{
#if defined(__SANITIZE_THREAD__)
    // scanimage unloads the backend at its end; ThreadSanitizer stops a process when
    // a library its suppressions match by caller goes, so those stay loaded.
    std::string preload = FirstLine("gcc -print-file-name=libtsan.so");
    const std::string needed = RunShellCommand("ldd " + Quote(kSaneFolder + "/libsane-pellcapdesk.so.1")).output;
    for (const char* library : {"libgomp.so.1", "libtbb.so.12"})
        if (needed.find(library) != std::string::npos)
            preload += std::string(" ") + library;
    return "LD_PRELOAD=" + Quote(preload + " " + more) + " ";
#elif defined(__SANITIZE_ADDRESS__)
    // scanimage's own allocations are not this project's to check.
    return "LD_PRELOAD=" + Quote(FirstLine("gcc -print-file-name=libasan.so") + " " + more) +
           " ASAN_OPTIONS=detect_leaks=0 ";
#else
    return more.empty() ? std::string() : "LD_PRELOAD=" + Quote(more) + " ";
#endif
}

// A desk as the demo camera's folder variant shows it: a portrait page with lines
// of dark bars on dark wood, at the camera's largest size.
void WriteDeskPicture(const std::string& path)
{
    CPicture p(2592, 1944, 24);
    for (int y = 0; y < 1944; ++y)
        for (int x = 0; x < 2592; ++x)
            p.SetPixelColor(x, y, Bgr{30, 50, 80});
    const int left = 800, top = 250, width = 1000, height = 1420;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const bool ink = (y - top) > 100 && (y - top) % 60 < 18 && (x - left) > 80 && (x - left) < width - 80 &&
                             (x - left) % 140 < 110;
            p.SetPixelColor(x, y, ink ? Bgr{20, 20, 20} : Bgr{235, 240, 240});
        }
    ASSERT_TRUE(p.Save(path, PictureFormat::Png));
}

class Scanimage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("scanimage"))
            GTEST_SKIP() << "scanimage (sane-utils) is not installed";
    }

    // Runs a command in the test folder with the build's SANE configuration and the
    // demo camera; returns its exit status.
    int Run(const std::string& program, const std::vector<std::string>& args, const std::string& prefix = "")
    {
        std::string command = "cd " + Quote(io.Text()) + " && SANE_CONFIG_DIR=" + Quote(kSaneFolder) +
                              " LD_LIBRARY_PATH=" + Quote(kSaneFolder) + " " + cameras + demoFolder +
                              (program == "scanimage" ? SanitizerPreload(preload) : std::string()) + prefix + program;
        for (const std::string& a : args)
            command += " " + Quote(a);
        command += " >" + Quote(io.File("out.txt")) + " 2>" + Quote(io.File("err.txt")) + " </dev/null";
        const int raw = std::system(command.c_str());
        out = Content(io / "out.txt");
        err = Content(io / "err.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    int Scan(const std::vector<std::string>& args, const std::string& prefix = "")
    {
        std::vector<std::string> all{"-d", "pellcapdesk:0"};
        all.insert(all.end(), args.begin(), args.end());
        return Run("scanimage", all, prefix);
    }
    // The demo camera plays this one picture instead of its moving desk.
    void ShowPicture(const std::string& picture)
    {
        fs::create_directories(desk.Path());
        fs::copy_file(picture, desk / "desk.png", fs::copy_options::overwrite_existing);
        demoFolder = "PELLCAPDESK_DEMO_FOLDER=" + Quote(desk.Text()) + " ";
    }

    TempFolder io{"pell-scanimage"};
    TempFolder desk{"pell-scanimage-desk"};
    std::string cameras = "PELLCAPDESK_DEMO_CAMERA=1 ";
    std::string demoFolder;
    std::string preload;  // libraries scanimage loads first
    std::string out, err;
};

TEST_F(Scanimage, ListsTheDemoCamera)
{
    ASSERT_EQ(Run("scanimage", {"-L"}), 0) << err;
    EXPECT_NE(out.find("device `pellcapdesk:0' is a PellCapdesk Demo Document Camera document camera"),
              std::string::npos)
        << out;
}

TEST_F(Scanimage, ShowsEveryOptionWithItsConstraint)
{
    ASSERT_EQ(Scan({"-A"}), 0) << err;
    const char* expected[] = {
        "--mode Color|Gray|Lineart [",
        "--resolution 100|150|200|300dpi [",
        "--camera-format MJPG|YUYV [",
        "--camera-size 640x480|",
        "--source Flatbed|Automatic Document Feeder [Flatbed]",
        "--preview[=(yes|no)] [no]",
        "--adf-timeout 1..3600 (in steps of 1) [inactive]",
        "-l 0..",
        "-t 0..",
        "-x 0..",
        "-y 0..",
        "--auto-crop[=(yes|no)] [",
        "--text-upright[=(yes|no)] [",
        "--scan-mode None|",
        "--denoise[=(yes|no)] [",
        "--brightness ",
        "--exposure ",
        "--auto-exposure[=(yes|no)] [",
    };
    for (const char* line : expected)
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    for (const char* group : {"Standard:", "Geometry:", "Enhancement:"})
        EXPECT_NE(out.find(group), std::string::npos) << group;
}

struct ModeCase {
    const char* mode;
    const char* format;
    const char* file;
    int bitsPerPixel;
};

TEST_F(Scanimage, EachModeGivesItsDepthInEveryFormat)
{
    const ModeCase cases[] = {
        {"Color", "png", "color.png", 24},
        {"Gray", "png", "gray.png", 8},
        {"Lineart", "tiff", "lineart.tif", 1},
        {"Lineart", "png", "lineart.png", 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(Scan({"--mode", c.mode, "--resolution", "100", std::string("--format=") + c.format, "-o", c.file}),
                  0)
            << err;
        CPicture page;
        ASSERT_TRUE(page.Load(io / c.file));
        EXPECT_EQ(page.GetBpp(), c.bitsPerPixel);
        if (!kSanitized) {
            EXPECT_GT(page.GetHeight(), page.GetWidth()) << "the automatic crop leaves the portrait page";
        }
    }
}

// The backend runs the capture chain the command line runs: the same picture under
// the camera gives a page of the same size.
TEST_F(Scanimage, PageSizeMatchesTheCommandLineCaptureOfTheSameStill)
{
    WriteDeskPicture(io.File("desk-source.png"));
    ShowPicture(io.File("desk-source.png"));
    int croppedWidth = 0, wholeWidth = 0;
    for (const char* autoCrop : {"yes", "no"}) {
        if (kSanitized && autoCrop == std::string("yes"))
            continue;
        SCOPED_TRACE(autoCrop);
        ASSERT_EQ(Scan({"--format=png", "--mode", "Color", "--resolution", "200", std::string("--auto-crop=") + autoCrop,
                        "-o", "page.png"}),
                  0)
            << err;
        CPicture scanned;
        ASSERT_TRUE(scanned.Load(io / "page.png"));

        const fs::path folder = io / (std::string("captured-") + autoCrop);
        ASSERT_EQ(Run(Quote(std::string(PELL_INSTALL_DIR) + "/pellcapdesk"),
                      {"capture", "--dpi", "200", "--type", "png", "--color", "color", "--auto-crop",
                       autoCrop == std::string("yes") ? "on" : "off", "--folder", folder.string()}),
                  0)
            << err;
        std::istringstream lines(out);
        std::string saved;
        std::getline(lines, saved);
        CPicture captured;
        ASSERT_TRUE(captured.Load(saved)) << saved;
        EXPECT_EQ(scanned.GetWidth(), captured.GetWidth());
        EXPECT_EQ(scanned.GetHeight(), captured.GetHeight());
        (autoCrop == std::string("yes") ? croppedWidth : wholeWidth) = scanned.GetWidth();
    }
    if (!kSanitized) {
        EXPECT_LT(croppedWidth, wholeWidth / 2) << "the page is cut out of the desk";
    }
}

TEST_F(Scanimage, TheFeederTakesAPageEachTimeTheDemoPageComesToRest)
{
    if (kSanitized)
        GTEST_SKIP() << "the tracker is too slow under the sanitizer for the demo page's still time";
    ASSERT_EQ(Scan({"--source", "Automatic Document Feeder", "--resolution", "100", "--format=png",
                    "--batch=page%d.png", "--batch-count=2"}),
              0)
        << err;
    for (const char* name : {"page1.png", "page2.png"}) {
        CPicture page;
        EXPECT_TRUE(page.Load(io / name)) << name << "\n" << err;
    }
    EXPECT_FALSE(fs::exists(io / "page3.png"));
}

TEST_F(Scanimage, AnInterruptedScanLeavesTheCameraFreeForTheNext)
{
    // scanimage cancels the scan on SIGINT, wherever the backend is: while the
    // camera starts, and while the feeder waits for pages that take far longer
    // to come than the signal (a single whole-size scan can finish in under a
    // second on a fast machine, so it cannot be the slow case).
    struct Case {
        const char* after;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"0.3", {"--format=png", "-o", "cancelled.png"}},
        {"1", {"--source", "Automatic Document Feeder", "--format=png", "--batch=cancelled%d.png", "--batch-count=50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        const int status = Scan(c.args, std::string("timeout -s INT ") + c.after + " ");
        EXPECT_NE(status, 0);
        ASSERT_EQ(Scan({"--format=png", "--resolution", "100", "-o", "after.png"}), 0) << err;
        CPicture page;
        EXPECT_TRUE(page.Load(io / "after.png"));
    }
}

// The user's registration: scanimage without any variable of the test sees the
// camera once the written environment is loaded, and nothing after its removal.
TEST_F(Scanimage, InstallScriptRegistersTheBackendForTheUserWithoutRoot)
{
    const std::string script = Quote(std::string(PELL_SOURCE_DIR) + "/scripts/install-sane");
    const std::string env = "HOME=" + Quote(io.Text()) + " XDG_CONFIG_HOME=" + Quote(io.File("config")) +
                            " PELL_BUILD_DIR=" + Quote(fs::path(PELL_INSTALL_DIR).parent_path().string()) + " ";
    auto shell = [&](const std::string& command) {
        const int raw = std::system(("cd " + Quote(io.Text()) + " && env -u SANE_CONFIG_DIR -u LD_LIBRARY_PATH " +
                                     "PELLCAPDESK_DEMO_CAMERA=1 " + env + "bash -c " + Quote(command) + " >" +
                                     Quote(io.File("out.txt")) + " 2>&1 </dev/null")
                                        .c_str());
        out = Content(io / "out.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    ASSERT_EQ(shell(script), 0) << out;
    EXPECT_NE(out.find("sudo tee /etc/sane.d/dll.d/pellcapdesk"), std::string::npos) << out;
    const fs::path environment = io / "config/environment.d/60-pellcapdesk-sane.conf";
    ASSERT_TRUE(fs::exists(environment));
    EXPECT_NE(Content(environment).find("SANE_CONFIG_DIR="), std::string::npos);

    ASSERT_EQ(shell(". config/pellcapdesk/sane.d/env.sh && " + SanitizerPreload() + "scanimage -L"), 0) << out;
    EXPECT_NE(out.find("device `pellcapdesk:0'"), std::string::npos) << out;

    ASSERT_EQ(shell(script + " --remove"), 0) << out;
    EXPECT_FALSE(fs::exists(environment));
    EXPECT_FALSE(fs::exists(io / "config/pellcapdesk/sane.d"));
}

// scanimage on the emulated USB document camera (MJPG up to 2592x1944, YUYV up to
// 1280x960) instead of the demo camera: a library loaded before scanimage's own
// answers for the kernel's camera node, and logs the formats the backend sets.
class ScanimageOnUsbCamera : public Scanimage {
protected:
    void SetUp() override
    {
        Scanimage::SetUp();
        if (IsSkipped())
            return;
        fs::create_directories(nodes / "video0");
        cameras = "PELLCAPDESK_DEMO_CAMERA=0 PELL_EMULATED_SYSFS=" + Quote(nodes.string()) +
                  " PELL_EMULATED_LOG=" + Quote(log.string()) + " ";
        preload = PELL_EMULATED_CAMERA_PRELOAD;
    }
    // What the backend asked the camera for since the last call.
    std::vector<std::string> CameraLog()
    {
        std::vector<std::string> lines;
        std::istringstream in(fs::exists(log) ? Content(log) : std::string());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        fs::remove(log);
        return lines;
    }

    fs::path nodes = io / "sys-video4linux";
    fs::path log = io / "camera.log";
};

TEST_F(ScanimageOnUsbCamera, HelpListsTheCameraFormatsAndTheSizesOfTheChosenOne)
{
    struct Case {
        std::vector<std::string> args;
        const char* sizes;
    };
    const Case cases[] = {
        {{"-A"}, "--camera-size 640x480|1600x1200|2592x1944 [2592x1944]"},
        {{"--camera-format", "yuyv", "-A"}, "--camera-size 640x480|1280x960 [1280x960]"},
        {{"--camera-size", "640x480", "--camera-format", "YUYV", "--help"}, "--camera-size 640x480|1280x960 [640x480]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizes);
        ASSERT_EQ(Scan(c.args), 0) << err;
        EXPECT_NE(out.find("--camera-format MJPG|YUYV ["), std::string::npos) << out;
        EXPECT_NE(out.find(c.sizes), std::string::npos) << out;
    }
    EXPECT_EQ(CameraLog(), std::vector<std::string>{}) << "listing options starts no stream";
}

// The stream runs in the chosen format at the chosen size, or at the format's
// largest; a size the format lacks cannot be chosen, in whatever order the options
// come, and then nothing is scanned.
TEST_F(ScanimageOnUsbCamera, TheScanStreamsInTheChosenFormatAtOneOfItsSizes)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {{}, 0, {"S_FMT MJPG 2592x1944", "STREAMON"}},
        {{"--camera-format", "yuyv"}, 0, {"S_FMT YUYV 1280x960", "STREAMON"}},
        {{"--camera-format", "yuyv", "--camera-size", "640x480"}, 0, {"S_FMT YUYV 640x480", "STREAMON"}},
        {{"--camera-size", "1600x1200", "--camera-format", "yuyv"}, 0, {"S_FMT YUYV 1280x960", "STREAMON"}},
        {{"--camera-format", "yuyv", "--camera-size", "2592x1944"}, 1, {}},
        {{"--camera-format", "h264"}, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--auto-crop=no", "--resolution", "100", "--format=png", "-o", "page.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string what;
        for (const std::string& a : c.args)
            what += a + " ";
        SCOPED_TRACE(what);
        fs::remove(io / "page.png");
        EXPECT_EQ(Scan(args), c.status) << err;
        EXPECT_EQ(CameraLog(), c.log);
        CPicture page;
        ASSERT_EQ(page.Load(io / "page.png"), c.status == 0);
        if (c.status == 0) {
            // The camera's picture: blue rises from left to right, red from top to bottom.
            const int right = page.GetWidth() - 1, bottom = page.GetHeight() - 1;
            EXPECT_GT(page.GetPixelColor(right, 0).b - page.GetPixelColor(0, 0).b, 200);
            EXPECT_GT(std::abs(page.GetPixelColor(0, bottom).r - page.GetPixelColor(0, 0).r), 200);
        }
    }
}

// A driver that sets another size than the one asked for: the scan area in mm is
// cut from the pictures it really sends, so the page is the same.
TEST_F(ScanimageOnUsbCamera, TheScanAreaIsCutFromThePicturesTheDriverSends)
{
    struct Case {
        const char* setsInstead;
        const char* format;
    };
    const Case cases[] = {
        {"", "S_FMT MJPG 1600x1200"},
        {"1600x1200=640x480", "S_FMT MJPG 640x480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(Scan({"--camera-size", "1600x1200", "--auto-crop=no", "--resolution", "100", "-l", "0", "-t", "0",
                        "-x", "101.6", "-y", "50.8", "--format=png", "-o", "area.png"},
                       std::string("PELL_EMULATED_SETS_INSTEAD=") + c.setsInstead + " "),
                  0)
            << err;
        const std::vector<std::string> log = CameraLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.format);
        CPicture page;
        ASSERT_TRUE(page.Load(io / "area.png"));
        // 4 × 2 inches at 100 dpi, within the rounding of the camera's pixels.
        EXPECT_NEAR(page.GetWidth(), 400, 3);
        EXPECT_NEAR(page.GetHeight(), 200, 3);
    }
}

// The camera pulled while pages are being taken: the batch ends with an I/O error,
// not as a feeder that ran out of pages, and no page is taken afterwards.
TEST_F(ScanimageOnUsbCamera, APulledCameraEndsTheBatchWithAnError)
{
    const std::vector<std::string> cases[] = {
        {"--auto-crop=no", "--batch-count=1000"},
        {"--source", "Automatic Document Feeder", "--adf-timeout", "60", "--batch-count=5"},
    };
    for (const std::vector<std::string>& c : cases) {
        SCOPED_TRACE(c.back());
        for (const fs::directory_entry& e : fs::directory_iterator(io.Path()))
            if (e.path().extension() == ".png")
                fs::remove(e.path());
        std::vector<std::string> args{"--resolution", "100", "--format=png", "--batch=page%d.png"};
        args.insert(args.end(), c.begin(), c.end());
        EXPECT_NE(Scan(args, "PELL_EMULATED_UNPLUG_MS=1000 "), 0) << err;
        EXPECT_NE(err.find("Error during device I/O"), std::string::npos) << err;
        const std::vector<std::string> log = CameraLog();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "UNPLUG");
        EXPECT_FALSE(fs::exists(io / "page1000.png"));
    }
}

}  // namespace
}  // namespace pell
