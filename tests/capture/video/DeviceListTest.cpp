/*
 * Checks how per-camera settings are looked up in the device file. Tests write XML into a
 * temporary program folder, build a CDeviceList from that folder and ask it about a camera by its
 * moniker string. An entry answers when both its ids occur in the moniker, and the first such
 * entry wins; a camera without one gets fixed fallback answers, except that its property gate can
 * come from the UnlistedCamera element. The two tests at the end read the data folder of the
 * source tree instead, so they depend on its contents.
 */
#include "capture/video/DeviceList.h"

#include "VideoTestSupport.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using test::TempProgramFolder;

constexpr const char* kCamera = "usb#vid_1234&pid_5678#usb-0000:00:14.0-2";
constexpr const char* kOther = "usb#vid_aaaa&pid_bbbb#usb-0000:00:14.0-3";

// Both entries carry the same ids but different modes, so the mode returned tells which one
// answered. The still pin and video type stand only in the first, which would show a lookup that
// mixes the two. No entry has the ids of kOther.
constexpr const char* kTwoEntries = R"(<?xml version="1.0" encoding="utf-8"?>
<DevConfig>
<Dev>
<VID>vid_1234</VID>
<PID>pid_5678</PID>
<SupperStillPin width="1024" height="768">1</SupperStillPin>
<videoType>1</videoType>
<MODE>2</MODE>
</Dev>
<Dev>
<VID>vid_1234</VID>
<PID>pid_5678</PID>
<MODE>1</MODE>
</Dev>
</DevConfig>
)";

TEST(DeviceList, FirstMatchingEntryInFileOrderAnswers)
{
    TempProgramFolder folder(kTwoEntries);
    CDeviceList list(folder.Folder());
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.GetMode(kCamera), 2);
    EXPECT_EQ(list.GetStillPin(kCamera), 1);
    EXPECT_EQ(list.GetVideoType(kCamera), 1);
    int w = 0, h = 0;
    EXPECT_EQ(list.GetPinPreviewSize(kCamera, w, h), 1);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    // A camera the file does not list: no still pin, YUY2 preview, properties refused.
    EXPECT_EQ(list.GetMode(kOther), -1);
    EXPECT_EQ(list.GetStillPin(kOther), 0);
    EXPECT_EQ(list.GetVideoType(kOther), -1);
    EXPECT_EQ(list.IsKnownDevice(kCamera), 1);
    EXPECT_EQ(list.IsKnownDevice(kOther), 0);
}

TEST(DeviceList, MatchingIsCaseSensitiveSubstringOfBothIds)
{
    TempProgramFolder folder(kTwoEntries);
    CDeviceList list(folder.Folder());
    // The three lookups change one thing each: the letter case, then the PID alone while the VID
    // still matches, then the text around the ids. The last one succeeds because nothing but the
    // two substrings is compared.
    EXPECT_EQ(list.GetMode("usb#VID_1234&PID_5678"), -1);
    EXPECT_EQ(list.GetMode("usb#vid_1234&pid_9999"), -1);
    EXPECT_EQ(list.GetMode("xx vid_1234 yy pid_5678"), 2);
}

// Each row expects exactly one entry, so the count alone cannot tell a parsed Dev from the
// built-in entry. firstVid does that: "any" marks the built-in one.
struct FileCase {
    const char* name;
    const char* text;  // nullptr: no file at all
    size_t entries;
    const char* firstVid;
    int modeOfCamera;
    int knownOther;
};

class DeviceListFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(DeviceListFile, BuiltInEntryOnlyWithoutDevElements)
{
    const FileCase& c = GetParam();
    TempProgramFolder folder;
    if (c.text)
        folder.WriteDevXml(c.text);
    CDeviceList list(folder.Folder());
    // Has to be an ASSERT, since the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(list.Entries().size(), c.entries);
    EXPECT_EQ(list.Entries()[0].VID, c.firstVid);
    EXPECT_EQ(list.GetMode(kCamera), c.modeOfCamera);
    EXPECT_EQ(list.IsKnownDevice(kOther), c.knownOther);
}

// The last two rows fix how a MODE text becomes a number. " 2x" gives 2, as the leading blank is
// skipped and reading stops at the letter, while "two" gives 0 and not the -1 of an unlisted
// camera.
INSTANTIATE_TEST_SUITE_P(
    Files, DeviceListFile,
    ::testing::Values(
        FileCase{"Missing", nullptr, 1, "any", -1, 0},
        FileCase{"NotXml", "this is <not xml", 1, "any", -1, 0},
        FileCase{"OtherRoot", "<Other><Dev><VID>vid_1234</VID><PID>pid_5678</PID><MODE>2</MODE></Dev></Other>", 1,
                 "any", -1, 0},
        FileCase{"NoDevElement", "<DevConfig></DevConfig>", 1, "any", -1, 0},
        // A Dev without VID replaces the built-in entry, matches no camera, and
        // makes every camera "known".
        FileCase{"DevWithoutVid", "<DevConfig><Dev><PID>pid_5678</PID><MODE>2</MODE></Dev></DevConfig>", 1, "vid", -1,
                 1},
        FileCase{"LeadingDigits", "<DevConfig><Dev><VID>vid_1234</VID><PID>pid_5678</PID><MODE> 2x</MODE></Dev></DevConfig>",
                 1, "vid_1234", 2, 0},
        FileCase{"NoDigits", "<DevConfig><Dev><VID>vid_1234</VID><PID>pid_5678</PID><MODE>two</MODE></Dev></DevConfig>",
                 1, "vid_1234", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The size is passed by reference and may be overwritten even when the result is 0, so the rows
// give the expected width and height for failures too.
struct PreviewSizeCase {
    const char* name;
    const char* stillPin;  // the SupperStillPin element, or nullptr for none
    int inWidth, inHeight;
    int result, outWidth, outHeight;
};

class DeviceListPreviewSize : public ::testing::TestWithParam<PreviewSizeCase> {};

TEST_P(DeviceListPreviewSize, StillPinEntriesGiveTheirSize)
{
    const PreviewSizeCase& c = GetParam();
    std::string xml = "<DevConfig><Dev><VID>vid_1234</VID><PID>pid_5678</PID>";
    if (c.stillPin)
        xml += c.stillPin;
    xml += "</Dev></DevConfig>";
    TempProgramFolder folder(xml);
    CDeviceList list(folder.Folder());
    int w = c.inWidth, h = c.inHeight;
    EXPECT_EQ(list.GetPinPreviewSize(kCamera, w, h), c.result);
    EXPECT_EQ(w, c.outWidth);
    EXPECT_EQ(h, c.outHeight);
}

// With the still pin set, the entry's size replaces the caller's: 5 x 5 becomes 0 x 0 when the
// attributes are absent, and a width of -1 is handed out along with result 0. With the still pin
// at 0 or absent, the caller's 640 x 480 stays and the result is 0 although that size is usable.
INSTANTIATE_TEST_SUITE_P(
    Entries, DeviceListPreviewSize,
    ::testing::Values(
        PreviewSizeCase{"StillPinWithSize", R"(<SupperStillPin width="800" height="600">1</SupperStillPin>)", 0, 0, 1,
                        800, 600},
        PreviewSizeCase{"StillPinWidthMinusOne", R"(<SupperStillPin width="-1" height="600">1</SupperStillPin>)", 0,
                        0, 0, -1, 600},
        PreviewSizeCase{"StillPinWithoutAttributes", "<SupperStillPin>1</SupperStillPin>", 5, 5, 0, 0, 0},
        PreviewSizeCase{"NoStillPinKeepsCallerSize", "<SupperStillPin>0</SupperStillPin>", 640, 480, 0, 640, 480},
        PreviewSizeCase{"NoStillPinElement", nullptr, 640, 480, 0, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceList, UnmatchedCameraAnswersFromTheCallerSize)
{
    TempProgramFolder folder(kTwoEntries);
    CDeviceList list(folder.Folder());
    // Without a matching entry the result depends on the size passed in: 320 x 240 gives 1, and
    // the same call with a width of -1 gives 0.
    int w = 320, h = 240;
    EXPECT_EQ(list.GetPinPreviewSize(kOther, w, h), 1);
    w = -1;
    EXPECT_EQ(list.GetPinPreviewSize(kOther, w, h), 0);
}

// Cameras no Dev element names: what the UnlistedCamera element lets through; a
// listed camera keeps its own entry's gate wherever the element stands.
TEST(DeviceList, UnlistedCamerasFollowTheirOwnElement)
{
    struct Case {
        const char* element;  // inside DevConfig, before the Dev elements
        PropertyGate unlisted;
    };
    // Without the element both gates stay shut, and an empty element opens both. PanTiltZoom 0
    // shuts its gate under MODE 0 but not under MODE 2, and MODE -1 shuts both.
    const Case cases[] = {
        {"", {false, false}},
        {"<UnlistedCamera/>", {true, true}},
        {"<UnlistedCamera><MODE>0</MODE><PanTiltZoom>0</PanTiltZoom></UnlistedCamera>", {true, false}},
        {"<UnlistedCamera><MODE>2</MODE><PanTiltZoom>0</PanTiltZoom></UnlistedCamera>", {true, true}},
        {"<UnlistedCamera><MODE>-1</MODE></UnlistedCamera>", {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        std::string xml = kTwoEntries;
        // Searching for "<Dev>" with its closing bracket skips the "<DevConfig>" root, so the
        // element lands inside the root and ahead of the first entry.
        xml.insert(xml.find("<Dev>"), c.element);
        TempProgramFolder folder(xml);
        CDeviceList list(folder.Folder());
        const PropertyGate unlisted = list.GateFor(kOther);
        EXPECT_EQ(unlisted.properties, c.unlisted.properties);
        EXPECT_EQ(unlisted.panTiltZoom, c.unlisted.panTiltZoom);
        // The first entry for this camera has MODE 2, so both gates must stay open even in the row
        // where the unlisted MODE is -1.
        const PropertyGate listed = list.GateFor(kCamera);
        EXPECT_TRUE(listed.properties);
        EXPECT_TRUE(listed.panTiltZoom);
        // The Part's own answers for an unlisted camera stay those of no entry.
        EXPECT_EQ(list.GetMode(kOther), -1);
    }
}

TEST(DeviceList, ShippedFileGivesUnlistedCamerasTheirControls)
{
    // This tests the unlisted path only as long as the data folder has no entry for the ids in
    // kOther.
    CDeviceList list(std::string(PELL_SOURCE_DIR) + "/data/");
    const PropertyGate gate = list.GateFor(kOther);
    EXPECT_TRUE(gate.properties);
    EXPECT_TRUE(gate.panTiltZoom);
}

TEST(DeviceList, ShippedFileEnablesTheDemoCamera)
{
    CDeviceList list(std::string(PELL_SOURCE_DIR) + "/data/");
    // An unlisted camera answers -1, so 0 or more proves that an entry exists without tying the
    // test to a particular mode.
    EXPECT_GE(list.GetMode("demo#vid_0000&pid_0000#builtin"), 0);
}

}  // namespace
}  // namespace pell
