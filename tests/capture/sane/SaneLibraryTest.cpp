// The built backend library loaded as SANE's dll backend loads it, driven through
// its C entry points on the demo camera.

#include "tests/support/FileBytes.h"
#include "tests/support/ShellCommand.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the built backend through function pointers bound once per process by Backend::Get, so
// the tests share one loaded library and whatever state it keeps. The fixture puts init and exit
// around each test, and its helpers find options by name, since option numbers are the backend's
// own. A scan goes from open through the options, start and exact parameters to reads that run
// until the status is no longer good; cancel then ends the page and close gives up the camera. The
// last test opens no camera and inspects the library file with command line tools.
const std::string kLibrary = std::string(PELL_INSTALL_DIR) + "/sane/libsane-pellcapdesk.so.1";

// The entry points under the names SANE's dll backend looks up.
struct Backend {
    // Null after Get means that loading failed; the function pointers below are then null as well,
    // because Get returns before it binds them.
    void* library = nullptr;
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback) = nullptr;
    void (*exit)() = nullptr;
    SANE_Status (*getDevices)(const SANE_Device***, SANE_Bool) = nullptr;
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*) = nullptr;
    void (*close)(SANE_Handle) = nullptr;
    const SANE_Option_Descriptor* (*descriptor)(SANE_Handle, SANE_Int) = nullptr;
    SANE_Status (*control)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) = nullptr;
    SANE_Status (*parameters)(SANE_Handle, SANE_Parameters*) = nullptr;
    SANE_Status (*start)(SANE_Handle) = nullptr;
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
    void (*cancel)(SANE_Handle) = nullptr;
    SANE_Status (*ioMode)(SANE_Handle, SANE_Bool) = nullptr;
    SANE_Status (*selectFd)(SANE_Handle, SANE_Int*) = nullptr;

    // F is deduced from the member passed in, so the cast always matches the pointer's declared
    // type; nothing checks that type against the library. The name "init" is looked up as
    // sane_pellcapdesk_init, and a name the library lacks leaves the pointer null.
    template <typename F>
    void Bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(library, (std::string("sane_pellcapdesk_") + name).c_str()));
    }

    // Loaded once per process and never unloaded: the library keeps threads and
    // static objects of its own.
    static Backend& Get()
    {
        static Backend b = [] {
            // Set before the library is loaded, so the variable is there whether it is read at
            // load time or later. The last argument replaces a value already in the environment.
            setenv("PELLCAPDESK_DEMO_CAMERA", "1", 1);
            Backend r;
            // RTLD_NOW resolves all functions at once, so an unresolved one fails here and not in
            // the middle of a scan. RTLD_LOCAL keeps the library's symbols out of the lookup for
            // libraries loaded later.
            r.library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!r.library)
                return r;
            r.Bind(r.init, "init");
            r.Bind(r.exit, "exit");
            r.Bind(r.getDevices, "get_devices");
            r.Bind(r.open, "open");
            r.Bind(r.close, "close");
            r.Bind(r.descriptor, "get_option_descriptor");
            r.Bind(r.control, "control_option");
            r.Bind(r.parameters, "get_parameters");
            r.Bind(r.start, "start");
            r.Bind(r.read, "read");
            r.Bind(r.cancel, "cancel");
            r.Bind(r.ioMode, "set_io_mode");
            r.Bind(r.selectFd, "get_select_fd");
            return r;
        }();
        return b;
    }
};

class SaneLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls through a
        // null pointer when the library did not load.
        ASSERT_NE(b.library, nullptr) << dlerror();
        ASSERT_NE(b.selectFd, nullptr) << "an entry point is missing";
        SANE_Int version = 0;
        ASSERT_EQ(b.init(&version, nullptr), SANE_STATUS_GOOD);
        EXPECT_EQ(SANE_VERSION_MAJOR(version), 1);
    }
    void TearDown() override
    {
        // TearDown runs even after a fatal failure in SetUp, when exit may never have been bound.
        if (b.exit)
            b.exit();
    }

    // Counts from 1 because SANE reserves option 0 for the number of options. A null descriptor
    // marks the end of the list and gives -1; descriptors without a name are passed over.
    int Option(SANE_Handle h, const char* name)
    {
        for (int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = b.descriptor(h, i);
            if (!d)
                return -1;
            if (d->name && std::strcmp(d->name, name) == 0)
                return i;
        }
    }
    void SetText(SANE_Handle h, const char* name, const char* text)
    {
        // A backend may write the value it really set back into the buffer, so it gets a writable
        // one with room to spare. At most 255 characters are copied into the zeroed 256, which
        // keeps the text terminated.
        std::vector<char> value(256, 0);
        std::strncpy(value.data(), text, value.size() - 1);
        ASSERT_EQ(b.control(h, Option(h, name), SANE_ACTION_SET_VALUE, value.data(), nullptr), SANE_STATUS_GOOD)
            << name;
    }
    void SetWord(SANE_Handle h, const char* name, SANE_Word word)
    {
        // A failed assertion returns from this helper only; the calling test runs on with the
        // option unset.
        ASSERT_EQ(b.control(h, Option(h, name), SANE_ACTION_SET_VALUE, &word, nullptr), SANE_STATUS_GOOD) << name;
    }
    // A quick page: small, grey, the whole frame.
    void QuickPage(SANE_Handle h)
    {
        SetText(h, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY);
        SetWord(h, SANE_NAME_SCAN_RESOLUTION, 100);
        // The tests that compare the estimate before a start with the exact size after it depend
        // on this.
        SetWord(h, "auto-crop", SANE_FALSE);
    }

    Backend& b = Backend::Get();
};

TEST_F(SaneLibrary, ListsTheDemoCameraAsADocumentCamera)
{
    const SANE_Device** devices = nullptr;
    ASSERT_EQ(b.getDevices(&devices, SANE_FALSE), SANE_STATUS_GOOD);
    ASSERT_NE(devices, nullptr);
    // The device list ends with a null pointer, so a first entry that is not null means at least
    // one camera.
    ASSERT_NE(devices[0], nullptr);
    EXPECT_STREQ(devices[0]->name, "0") << "SANE's dll backend shows it as pellcapdesk:0";
    EXPECT_STREQ(devices[0]->model, "Demo Document Camera");
    EXPECT_STREQ(devices[0]->type, "document camera");
    EXPECT_GT(std::strlen(devices[0]->vendor), 0u);
}

TEST_F(SaneLibrary, ACameraOpensOnceAtATime)
{
    SANE_Handle first = nullptr, second = nullptr;
    ASSERT_EQ(b.open("0", &first), SANE_STATUS_GOOD);
    // The prefixed name has to lead to the same camera as the bare number, or this open would
    // succeed.
    EXPECT_EQ(b.open("pellcapdesk:0", &second), SANE_STATUS_DEVICE_BUSY);
    EXPECT_EQ(second, nullptr);
    b.close(first);
    ASSERT_EQ(b.open("pellcapdesk:0", &second), SANE_STATUS_GOOD) << "closing released the camera";
    b.close(second);
    for (const char* bad : {"7", "pellcapdesk:x", "other:0", "pellcapdesk:"}) {
        SANE_Handle h = nullptr;
        EXPECT_EQ(b.open(bad, &h), SANE_STATUS_INVAL) << bad;
    }
}

TEST_F(SaneLibrary, ExactParametersAfterStartAndTheWholePageThroughNonBlockingReads)
{
    SANE_Handle h = nullptr;
    ASSERT_EQ(b.open("0", &h), SANE_STATUS_GOOD);
    QuickPage(h);
    SANE_Int fd = -1;
    EXPECT_EQ(b.selectFd(h, &fd), SANE_STATUS_INVAL) << "no page is being read before a start";
    SANE_Parameters estimate{};
    ASSERT_EQ(b.parameters(h, &estimate), SANE_STATUS_GOOD);
    ASSERT_EQ(b.start(h), SANE_STATUS_GOOD);
    SANE_Parameters p{};
    ASSERT_EQ(b.parameters(h, &p), SANE_STATUS_GOOD);
    EXPECT_EQ(p.format, SANE_FRAME_GRAY);
    EXPECT_EQ(p.depth, 8);
    EXPECT_TRUE(p.last_frame);
    // One grey channel of 8 bits takes one byte per pixel, so equal values also mean that rows
    // carry no padding.
    EXPECT_EQ(p.bytes_per_line, p.pixels_per_line);
    EXPECT_EQ(p.pixels_per_line, estimate.pixels_per_line) << "without a crop the estimate is the page";
    EXPECT_EQ(p.lines, estimate.lines);

    // SANE allows the I/O mode to be set only after a start, so this cannot move up to the other
    // options.
    ASSERT_EQ(b.ioMode(h, SANE_TRUE), SANE_STATUS_GOOD);
    ASSERT_EQ(b.selectFd(h, &fd), SANE_STATUS_GOOD);
    pollfd ready{fd, POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 10000), 1) << "the select descriptor is readable while the page waits";
    // The size is not tied to the row length, so a read may end in the middle of a row.
    std::vector<SANE_Byte> chunk(7777);
    long long total = 0;
    SANE_Status status = SANE_STATUS_GOOD;
    for (;;) {
        // Reset for every read: a good read that failed to write the length would add -1 and spoil
        // the total. A good read of length 0 means no data yet, and the loop simply asks again.
        SANE_Int length = -1;
        status = b.read(h, chunk.data(), SANE_Int(chunk.size()), &length);
        if (status != SANE_STATUS_GOOD)
            break;
        total += length;
    }
    EXPECT_EQ(status, SANE_STATUS_EOF);
    EXPECT_EQ(total, (long long)p.bytes_per_line * p.lines);
    b.cancel(h);
    // Set to -1 so that the 0 expected below can only come from the read itself.
    SANE_Int length = -1;
    EXPECT_EQ(b.read(h, chunk.data(), SANE_Int(chunk.size()), &length), SANE_STATUS_CANCELLED);
    EXPECT_EQ(length, 0);
    b.close(h);
}

TEST_F(SaneLibrary, AFeederWithoutAStillPageReportsNoDocumentsAfterItsIdleTimeout)
{
    SANE_Handle h = nullptr;
    ASSERT_EQ(b.open("0", &h), SANE_STATUS_GOOD);
    QuickPage(h);
    SetText(h, SANE_NAME_SCAN_SOURCE, "Automatic Document Feeder");
    // A page needs twelve tracker cycles of at least 200 ms to lie still.
    SetWord(h, "adf-timeout", 1);
    // Twelve cycles of 200 ms come to 2.4 s, so the timeout runs out before a page can count as
    // still. The status comes from start itself, not from a later read.
    EXPECT_EQ(b.start(h), SANE_STATUS_NO_DOCS);
    b.close(h);
}

TEST_F(SaneLibrary, CancelEndsAWaitingStartAndLeavesTheCameraUsable)
{
    SANE_Handle h = nullptr;
    ASSERT_EQ(b.open("0", &h), SANE_STATUS_GOOD);
    QuickPage(h);
    SetText(h, SANE_NAME_SCAN_SOURCE, "Automatic Document Feeder");
    // Long enough that the timeout cannot end the wait before the cancel does.
    SetWord(h, "adf-timeout", 3600);
    SANE_Status waited = SANE_STATUS_GOOD;
    std::atomic<bool> done{false};
    std::thread scan([&] {
        waited = b.start(h);
        done = true;
    });
    // A start clears an earlier cancel, so cancel until the start has seen one.
    while (!done) {
        b.cancel(h);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The join also orders the memory: waited is a plain variable written by the other thread and
    // may be read only after this.
    scan.join();
    EXPECT_EQ(waited, SANE_STATUS_CANCELLED);

    // Options stay set on the open handle; with the feeder still chosen, the next start would wait
    // for a page again.
    SetText(h, SANE_NAME_SCAN_SOURCE, "Flatbed");
    ASSERT_EQ(b.start(h), SANE_STATUS_GOOD);
    SANE_Byte byte = 0;
    SANE_Int length = 0;
    EXPECT_EQ(b.read(h, &byte, 1, &length), SANE_STATUS_GOOD);
    EXPECT_EQ(length, 1);
    b.close(h);
}

// The page of a scan area in mm at 100 dpi, and the preview, which ignores the area;
// the settings files stay as they were.
TEST_F(SaneLibrary, TheScanAreaCutsThePageAndThePreviewShowsTheWholeFrame)
{
    const std::string cfg = std::string(PELL_INSTALL_DIR) + "/cfg/";
    // Read before the camera is opened, so that a write at any point up to the close shows in the
    // comparison at the end.
    const std::string settings = pell::ReadFileBytes(cfg + "lastSetting.xml"), modes = pell::ReadFileBytes(cfg + "captureMode.xml");
    SANE_Handle h = nullptr;
    ASSERT_EQ(b.open("0", &h), SANE_STATUS_GOOD);
    QuickPage(h);
    const SANE_Option_Descriptor* x = b.descriptor(h, Option(h, SANE_NAME_SCAN_BR_X));
    // The upper limit of the right edge serves as the frame's full width. It is a SANE fixed-point
    // number and needs converting to millimetres.
    const double frameWidthMm = SANE_UNFIX(x->constraint.range->max);
    // The edges are positions, not sizes: 70.8 - 20.0 = 50.8 mm is two inches, or 200 pixels at
    // 100 dpi, and 35.4 - 10.0 = 25.4 mm is one inch, or 100 lines.
    SetWord(h, SANE_NAME_SCAN_TL_X, SANE_FIX(20.0));
    SetWord(h, SANE_NAME_SCAN_TL_Y, SANE_FIX(10.0));
    SetWord(h, SANE_NAME_SCAN_BR_X, SANE_FIX(70.8));
    SetWord(h, SANE_NAME_SCAN_BR_Y, SANE_FIX(35.4));
    ASSERT_EQ(b.start(h), SANE_STATUS_GOOD);
    SANE_Parameters p{};
    ASSERT_EQ(b.parameters(h, &p), SANE_STATUS_GOOD);
    // 50.8 mm × 25.4 mm at 100 dpi, within the rounding of the camera's pixels.
    EXPECT_NEAR(p.pixels_per_line, 200, 3);
    EXPECT_NEAR(p.lines, 100, 3);
    b.cancel(h);

    // The scan area is deliberately left set, otherwise the preview could not show that it ignores
    // it.
    SetWord(h, SANE_NAME_PREVIEW, SANE_TRUE);
    ASSERT_EQ(b.start(h), SANE_STATUS_GOOD);
    ASSERT_EQ(b.parameters(h, &p), SANE_STATUS_GOOD);
    // Millimetres to inches to pixels: a frame 254 mm wide would give 254 / 25.4 * 100 = 1000.
    EXPECT_NEAR(p.pixels_per_line, frameWidthMm / 25.4 * 100, 3) << "the lowest resolution, the whole frame";
    b.cancel(h);
    b.close(h);
    EXPECT_EQ(pell::ReadFileBytes(cfg + "lastSetting.xml"), settings);
    EXPECT_EQ(pell::ReadFileBytes(cfg + "captureMode.xml"), modes);
}

// Between two scans the camera goes to another format and size: the front end is
// told to read the options and parameters again, and the next scan runs on the
// stream started again in them.
TEST_F(SaneLibrary, AnotherCameraFormatBetweenScansStartsTheStreamAgainInIt)
{
    SANE_Handle h = nullptr;
    ASSERT_EQ(b.open("0", &h), SANE_STATUS_GOOD);
    QuickPage(h);
    // Run before and after the format change. The closing cancel ends the page, so that options
    // can be set and another start made on the same handle.
    auto scanWhole = [&] {
        SANE_Parameters estimate{}, exact{};
        ASSERT_EQ(b.parameters(h, &estimate), SANE_STATUS_GOOD);
        ASSERT_EQ(b.start(h), SANE_STATUS_GOOD);
        ASSERT_EQ(b.parameters(h, &exact), SANE_STATUS_GOOD);
        EXPECT_EQ(exact.pixels_per_line, estimate.pixels_per_line);
        EXPECT_EQ(exact.lines, estimate.lines);
        std::vector<SANE_Byte> chunk(65536);
        long long total = 0;
        SANE_Int length = 0;
        // The loop stops at any status other than good, an error included; the byte total below
        // tells a complete page from one that broke off.
        while (b.read(h, chunk.data(), SANE_Int(chunk.size()), &length) == SANE_STATUS_GOOD)
            total += length;
        EXPECT_EQ(total, (long long)exact.bytes_per_line * exact.lines);
        b.cancel(h);
    };
    scanWhole();
    struct Step {
        const char* option;
        const char* value;
        SANE_Status status;
    };
    // The order matters: the two refused values come after the accepted ones, so the values read
    // back below also prove that a refusal leaves the earlier setting in place.
    const Step steps[] = {
        {"camera-format", "YUYV", SANE_STATUS_GOOD},
        {"camera-size", "640x480", SANE_STATUS_GOOD},
        {"camera-size", "640*480", SANE_STATUS_INVAL},
        {"camera-format", "RGB3", SANE_STATUS_INVAL},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.option) + " " + s.value);
        char value[64] = {};
        std::strncpy(value, s.value, sizeof value - 1);
        SANE_Int info = 0;
        ASSERT_EQ(b.control(h, Option(h, s.option), SANE_ACTION_SET_VALUE, value, &info), s.status);
        if (s.status == SANE_STATUS_GOOD) {
            // Only the two reload bits are compared, so the backend may set other info bits too.
            EXPECT_EQ(info & (SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS),
                      SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS);
        }
    }
    char format[64] = {}, size[64] = {};
    ASSERT_EQ(b.control(h, Option(h, "camera-format"), SANE_ACTION_GET_VALUE, format, nullptr), SANE_STATUS_GOOD);
    ASSERT_EQ(b.control(h, Option(h, "camera-size"), SANE_ACTION_GET_VALUE, size, nullptr), SANE_STATUS_GOOD);
    EXPECT_STREQ(format, "YUYV");
    EXPECT_STREQ(size, "640x480");
    scanWhole();
    b.close(h);
}

TEST(SaneLibraryFile, ExportsOnlyTheSaneEntryPointsAndLinksNoQt)
{
    // nm prints address, type and name for a defined symbol, and awk keeps the third column, the
    // name.
    const std::string symbols =
        pell::test::RunShellCommand("nm -D --defined-only '" + kLibrary + "' | awk '{print $3}'").output;
    ASSERT_FALSE(symbols.empty());
    size_t start = 0;
    int entries = 0;
    while (start < symbols.size()) {
        const size_t end = symbols.find('\n', start);
        const std::string name = symbols.substr(start, end - start);
        // Without a final newline find returns npos: substr then takes the rest of the text, and
        // start moves to the end to stop the loop.
        start = end == std::string::npos ? symbols.size() : end + 1;
        if (name.empty())
            continue;
        // Searching backwards from position 0 can match only at the very beginning, which makes
        // this a test for the prefix.
        EXPECT_EQ(name.rfind("sane_", 0), 0u) << name << " is exported";
        entries += name == "sane_pellcapdesk_init" || name == "sane_init";
    }
    EXPECT_EQ(entries, 2) << "both the dll backend's and the plain names";
    const std::string libraries = pell::test::RunShellCommand("ldd '" + kLibrary + "'").output;
    // ldd also lists what the linked libraries need in turn, so Qt pulled in indirectly would be
    // found as well.
    EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("not found"), std::string::npos) << libraries;
}

}  // namespace
