// The scanner backend's option table: descriptors as SANE front ends read them, and
// values set through sane_control_option.

#include "capture/sane/SaneOptionTable.h"

#include <sane/saneopts.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pell {
namespace {

// A camera whose YUYV stops below MJPG's largest size; every size covers 216 × 162 mm
// but 1280x720, which is wider than high.
constexpr int kMjpg = 1, kYuyv = 2;

// With controls false, brightness and exposure keep the defaults of ScanLimits, which the table
// has to read as a camera that has neither control. The rest of the limits stays the same, so the
// other options behave alike in both variants.
ScanLimits Limits(bool controls = true)
{
    ScanLimits l;
    // The rounding tests depend on these gaps: 280 lies 20 from 300 and 80 from 200, while 250
    // lies exactly between the two.
    l.dpiList = {100, 150, 200, 300};
    // Order counts here. MJPG is first, so it is the format expected when the initial video type
    // is unknown, and the string options list formats and sizes in this order. Each size list ends
    // with its largest entry, the one expected when a wanted size is missing.
    l.formats = {
        {kMjpg, "MJPG", {{640, 480, 216.0, 162.0}, {1600, 1200, 216.0, 162.0}, {2592, 1944, 216.0, 162.0}}},
        {kYuyv, "YUYV", {{640, 480, 216.0, 162.0}, {1280, 720, 216.0, 121.5}}},
    };
    l.scanModes = {"Photo", "Document"};
    if (controls) {
        l.brightness = {true, -64, 64, 1, 0, false, false};
        // With these values the table starts in automatic exposure, so the Exposure option is
        // listed but inactive until AutoExposure is set to SANE_FALSE.
        l.exposure = {true, 1, 5000, 1, 156, true, true};
    }
    return l;
}

// The enumerators double as SANE option numbers, so their order is the order in which a front end
// sees the options. Number 0 is left for the option count that SANE requires there.
int IndexOf(SaneOption o)
{
    return int(o);
}

// A row holds only what differs freely between options. The expected size is not listed, because
// the test derives it from the constraint: room for the longest text of a string list, otherwise
// one SANE_Word.
struct DescriptorCase {
    SaneOption option;
    const char* name;
    SANE_Value_Type type;
    SANE_Unit unit;
    SANE_Constraint_Type constraint;
};

TEST(SaneOptionTable, DescriptorsCarryStandardNamesTypesUnitsAndConstraints)
{
    const CSaneOptionTable table(Limits(), ScanSettings{});
    const DescriptorCase cases[] = {
        {SaneOption::Mode, SANE_NAME_SCAN_MODE, SANE_TYPE_STRING, SANE_UNIT_NONE, SANE_CONSTRAINT_STRING_LIST},
        {SaneOption::Resolution, SANE_NAME_SCAN_RESOLUTION, SANE_TYPE_INT, SANE_UNIT_DPI, SANE_CONSTRAINT_WORD_LIST},
        {SaneOption::CameraFormat, "camera-format", SANE_TYPE_STRING, SANE_UNIT_NONE, SANE_CONSTRAINT_STRING_LIST},
        {SaneOption::CameraSize, "camera-size", SANE_TYPE_STRING, SANE_UNIT_NONE, SANE_CONSTRAINT_STRING_LIST},
        {SaneOption::Source, SANE_NAME_SCAN_SOURCE, SANE_TYPE_STRING, SANE_UNIT_NONE, SANE_CONSTRAINT_STRING_LIST},
        {SaneOption::Preview, SANE_NAME_PREVIEW, SANE_TYPE_BOOL, SANE_UNIT_NONE, SANE_CONSTRAINT_NONE},
        {SaneOption::FeederTimeout, "adf-timeout", SANE_TYPE_INT, SANE_UNIT_NONE, SANE_CONSTRAINT_RANGE},
        {SaneOption::TopLeftX, SANE_NAME_SCAN_TL_X, SANE_TYPE_FIXED, SANE_UNIT_MM, SANE_CONSTRAINT_RANGE},
        {SaneOption::TopLeftY, SANE_NAME_SCAN_TL_Y, SANE_TYPE_FIXED, SANE_UNIT_MM, SANE_CONSTRAINT_RANGE},
        {SaneOption::BottomRightX, SANE_NAME_SCAN_BR_X, SANE_TYPE_FIXED, SANE_UNIT_MM, SANE_CONSTRAINT_RANGE},
        {SaneOption::BottomRightY, SANE_NAME_SCAN_BR_Y, SANE_TYPE_FIXED, SANE_UNIT_MM, SANE_CONSTRAINT_RANGE},
        {SaneOption::AutoCrop, "auto-crop", SANE_TYPE_BOOL, SANE_UNIT_NONE, SANE_CONSTRAINT_NONE},
        {SaneOption::TextUpright, "text-upright", SANE_TYPE_BOOL, SANE_UNIT_NONE, SANE_CONSTRAINT_NONE},
        {SaneOption::ScanMode, "scan-mode", SANE_TYPE_STRING, SANE_UNIT_NONE, SANE_CONSTRAINT_STRING_LIST},
        {SaneOption::Denoise, "denoise", SANE_TYPE_BOOL, SANE_UNIT_NONE, SANE_CONSTRAINT_NONE},
        {SaneOption::Brightness, SANE_NAME_BRIGHTNESS, SANE_TYPE_INT, SANE_UNIT_NONE, SANE_CONSTRAINT_RANGE},
        {SaneOption::Exposure, "exposure", SANE_TYPE_INT, SANE_UNIT_NONE, SANE_CONSTRAINT_RANGE},
        {SaneOption::AutoExposure, "auto-exposure", SANE_TYPE_BOOL, SANE_UNIT_NONE, SANE_CONSTRAINT_NONE},
    };
    for (const DescriptorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SANE_Option_Descriptor* d = table.Descriptor(IndexOf(c.option));
        // An ASSERT leaves the whole test, not just this round of the loop, which keeps the lines
        // below from reading through a null descriptor.
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->name, c.name);
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->unit, c.unit);
        EXPECT_EQ(d->constraint_type, c.constraint);
        EXPECT_GT(std::strlen(d->title), 0u);
        EXPECT_GT(std::strlen(d->desc), 0u);
        // Being settable and being active are separate capability bits. FeederTimeout and Exposure
        // are inactive in this table, yet they must still be marked settable, or a front end would
        // take them for read-only values.
        EXPECT_TRUE(SANE_OPTION_IS_SETTABLE(d->cap));
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            // SANE ends a string list with a null pointer. The comparison is strict because the
            // option's size also counts the terminating zero: "Color" has 5 characters and needs a
            // size of at least 6.
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                EXPECT_LT(SANE_Int(std::strlen(*s)), d->size) << *s << " does not fit the option's size";
        } else {
            EXPECT_EQ(d->size, SANE_Int(sizeof(SANE_Word)));
        }
    }
    // Option 0 tells how many there are; the three groups structure the list.
    SANE_Word count = 0;
    CSaneOptionTable& writable = const_cast<CSaneOptionTable&>(table);
    ASSERT_EQ(writable.Control(0, SANE_ACTION_GET_VALUE, &count, nullptr), SANE_STATUS_GOOD);
    EXPECT_EQ(count, table.Count());
    for (SaneOption group : {SaneOption::StandardGroup, SaneOption::GeometryGroup, SaneOption::EnhancementGroup})
        EXPECT_EQ(table.Descriptor(IndexOf(group))->type, SANE_TYPE_GROUP);
    // The count includes option 0 itself and the groups, so valid numbers run from 0 to Count() -
    // 1. A front end walking the list relies on null just outside that range.
    EXPECT_EQ(table.Descriptor(-1), nullptr);
    EXPECT_EQ(table.Descriptor(table.Count()), nullptr);
}

TEST(SaneOptionTable, ConstraintsComeFromTheConfigurationAndTheCamera)
{
    const CSaneOptionTable table(Limits(), ScanSettings{});
    const SANE_Word* dpi = table.Descriptor(IndexOf(SaneOption::Resolution))->constraint.word_list;
    // A SANE word list carries its length in the first word, so the four resolutions sit at
    // positions 1 to 4. The length is asserted first because the next line reads that many words.
    ASSERT_EQ(dpi[0], 4);
    EXPECT_EQ((std::vector<SANE_Word>(dpi + 1, dpi + 5)), (std::vector<SANE_Word>{100, 150, 200, 300}));
    const SANE_Range* x = table.Descriptor(IndexOf(SaneOption::BottomRightX))->constraint.range;
    EXPECT_EQ(x->min, 0);
    // Lengths travel as SANE_Fixed, whole numbers counting 1/65536 mm, so 216 mm is stored as
    // 14155776. The small tolerance leaves room for the rounding of that conversion.
    EXPECT_NEAR(SANE_UNFIX(x->max), 216.0, 0.001);
    const SANE_Range* b = table.Descriptor(IndexOf(SaneOption::Brightness))->constraint.range;
    EXPECT_EQ(b->min, -64);
    EXPECT_EQ(b->max, 64);
    const SANE_String_Const* modes = table.Descriptor(IndexOf(SaneOption::ScanMode))->constraint.string_list;
    // The entry for no scan mode comes before the configured names, so "Photo" is at position 1 of
    // this list but at index 0 of ScanLimits::scanModes. Settings() reports the extra entry as -1.
    EXPECT_STREQ(modes[0], kNoScanModeName);
    EXPECT_STREQ(modes[1], "Photo");
    EXPECT_STREQ(modes[2], "Document");
    EXPECT_EQ(modes[3], nullptr);
}

// A camera without brightness or exposure controls: the options stay listed but
// inactive, and cannot be set.
TEST(SaneOptionTable, ControlsTheCameraLacksAreInactive)
{
    CSaneOptionTable table(Limits(false), ScanSettings{});
    for (SaneOption o : {SaneOption::Brightness, SaneOption::Exposure, SaneOption::AutoExposure}) {
        EXPECT_FALSE(SANE_OPTION_IS_ACTIVE(table.Descriptor(IndexOf(o))->cap));
        // Zero is a valid switch value and lies inside the usual brightness range, and numbers
        // outside a range are clamped instead of refused. The refusals below therefore come from
        // the option being inactive, not from the value.
        SANE_Word v = 0;
        EXPECT_EQ(table.Control(IndexOf(o), SANE_ACTION_SET_VALUE, &v, nullptr), SANE_STATUS_INVAL);
        EXPECT_EQ(table.Control(IndexOf(o), SANE_ACTION_GET_VALUE, &v, nullptr), SANE_STATUS_INVAL);
    }
}

// Not every field counts in every row: expected is compared only for word options that were set
// successfully, and info only after success. Refused rows and string rows fill the unused fields
// with 0.
struct SetCase {
    const char* what;
    SaneOption option;
    SANE_Word word;        // for word options
    const char* text;      // for string options (null otherwise)
    SANE_Status status;
    SANE_Word expected;    // the value written back (word options)
    SANE_Int info;
};

TEST(SaneOptionTable, SettingValuesRoundsIntoTheirConstraintsAndReportsWhatChanged)
{
    // The info bits tell what really changed. Asking for 400 mm gives 216 mm, which the right edge
    // already had, so the row expects SANE_INFO_INEXACT without a parameter reload; 280 dpi moves
    // the starting 200 to 300 and expects both. Source and AutoExposure ask for an option reload
    // because they make another option active or inactive.
    const SetCase cases[] = {
        {"listed resolution", SaneOption::Resolution, 300, nullptr, SANE_STATUS_GOOD, 300, SANE_INFO_RELOAD_PARAMS},
        {"unlisted resolution goes to the nearest", SaneOption::Resolution, 280, nullptr, SANE_STATUS_GOOD, 300,
         SANE_INFO_RELOAD_PARAMS | SANE_INFO_INEXACT},
        {"the current resolution changes nothing", SaneOption::Resolution, 200, nullptr, SANE_STATUS_GOOD, 200, 0},
        {"mode by its text", SaneOption::Mode, 0, "Lineart", SANE_STATUS_GOOD, 0, SANE_INFO_RELOAD_PARAMS},
        {"mode in other letter case", SaneOption::Mode, 0, "gray", SANE_STATUS_GOOD, 0, SANE_INFO_RELOAD_PARAMS},
        {"mode not offered", SaneOption::Mode, 0, "Halftone", SANE_STATUS_INVAL, 0, 0},
        {"feeder source", SaneOption::Source, 0, "Automatic Document Feeder", SANE_STATUS_GOOD, 0,
         SANE_INFO_RELOAD_OPTIONS},
        {"scan area past the frame is clamped", SaneOption::BottomRightX, SANE_FIX(400.0), nullptr, SANE_STATUS_GOOD,
         SANE_FIX(216.0), SANE_INFO_INEXACT},
        {"scan area inside the frame", SaneOption::TopLeftY, SANE_FIX(10.5), nullptr, SANE_STATUS_GOOD,
         SANE_FIX(10.5), SANE_INFO_RELOAD_PARAMS},
        {"a switch takes only true or false", SaneOption::AutoCrop, 2, nullptr, SANE_STATUS_INVAL, 0, 0},
        {"switching automatic crop off", SaneOption::AutoCrop, SANE_FALSE, nullptr, SANE_STATUS_GOOD, SANE_FALSE,
         SANE_INFO_RELOAD_PARAMS},
        {"brightness below the camera's range", SaneOption::Brightness, -200, nullptr, SANE_STATUS_GOOD, -64,
         SANE_INFO_INEXACT},
        {"automatic exposure off makes exposure settable", SaneOption::AutoExposure, SANE_FALSE, nullptr,
         SANE_STATUS_GOOD, SANE_FALSE, SANE_INFO_RELOAD_OPTIONS},
        {"scan mode by name", SaneOption::ScanMode, 0, "Document", SANE_STATUS_GOOD, 0, 0},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs an untouched table, since whether a value counts as a change depends on
        // the one before it. On a shared table the earlier 300 dpi row would turn the 200 dpi row
        // into a change.
        CSaneOptionTable table(Limits(), ScanSettings{});
        // Starting from -1, which no row expects, shows that Control writes info even when there
        // is nothing to report, as with the unchanged resolution that must give 0.
        SANE_Int info = -1;
        SANE_Status status;
        if (c.text) {
            char buffer[64] = {};
            std::strncpy(buffer, c.text, sizeof buffer - 1);
            status = table.Control(IndexOf(c.option), SANE_ACTION_SET_VALUE, buffer, &info);
        } else {
            SANE_Word value = c.word;
            status = table.Control(IndexOf(c.option), SANE_ACTION_SET_VALUE, &value, &info);
            if (status == SANE_STATUS_GOOD) {
                // Control uses the caller's variable for input and output: 280 goes in and 300
                // comes out. The separate read that follows checks that the table stored the same
                // number it reported.
                EXPECT_EQ(value, c.expected) << "the value set is written back";
                SANE_Word read = 0;
                ASSERT_EQ(table.Control(IndexOf(c.option), SANE_ACTION_GET_VALUE, &read, nullptr), SANE_STATUS_GOOD);
                EXPECT_EQ(read, c.expected);
            }
        }
        EXPECT_EQ(status, c.status);
        if (status == SANE_STATUS_GOOD) {
            EXPECT_EQ(info, c.info);
        }
    }
}

// The texts a string option offers now.
std::vector<std::string> Offered(const CSaneOptionTable& table, SaneOption option)
{
    // The texts are copied because the list belongs to the table, which offers other sizes once
    // the format changes. One caller even passes a temporary table that is gone after its
    // statement.
    std::vector<std::string> texts;
    for (const SANE_String_Const* s = table.Descriptor(IndexOf(option))->constraint.string_list; *s; ++s)
        texts.emplace_back(*s);
    return texts;
}

// Control takes a writable pointer, so the text goes through a local buffer. The buffer starts
// zeroed and at most 63 characters are copied, which keeps it terminated; longer texts would be
// cut. Callers that only need the status leave info null.
SANE_Status SetText(CSaneOptionTable& table, SaneOption option, const char* text, SANE_Int* info = nullptr)
{
    char buffer[64] = {};
    std::strncpy(buffer, text, sizeof buffer - 1);
    return table.Control(IndexOf(option), SANE_ACTION_SET_VALUE, buffer, info);
}

struct CameraStep {
    SaneOption option;
    const char* text;
};

// The stream settings and offered sizes are checked after refused steps too, so those rows name
// the state before the refusal: a rejected request must change nothing.
struct CameraCase {
    const char* what;
    std::vector<CameraStep> steps;  // all but the last must succeed
    SANE_Status status;             // of the last step
    SANE_Int info;                  // of the last step, when it succeeded
    int videoType, width, height;   // what the stream is then asked for
    std::vector<std::string> sizes;  // the sizes offered then
};

TEST(SaneOptionTable, TheCameraFormatOffersOnlyItsOwnSizes)
{
    // A new format replaces the list of sizes, and a new size can move the limits of the scan
    // area, so either one makes the front end read both the options and the scan parameters again.
    const SANE_Int reload = SANE_INFO_RELOAD_OPTIONS | SANE_INFO_RELOAD_PARAMS;
    const std::vector<std::string> mjpg{"640x480", "1600x1200", "2592x1944"}, yuyv{"640x480", "1280x720"};
    // The table starts at MJPG 2592x1944. Switching to YUYV, which lacks that size, gives
    // 1280x720, but a 640x480 chosen beforehand survives the switch in both directions because
    // both formats offer it.
    const CameraCase cases[] = {
        {"another format without the size goes to its largest", {{SaneOption::CameraFormat, "YUYV"}},
         SANE_STATUS_GOOD, reload, kYuyv, 1280, 720, yuyv},
        {"another format keeps a size it offers",
         {{SaneOption::CameraSize, "640x480"}, {SaneOption::CameraFormat, "YUYV"}}, SANE_STATUS_GOOD, reload, kYuyv,
         640, 480, yuyv},
        {"a size chosen before the format is dropped when the format lacks it",
         {{SaneOption::CameraSize, "1600x1200"}, {SaneOption::CameraFormat, "yuyv"}}, SANE_STATUS_GOOD, reload, kYuyv,
         1280, 720, yuyv},
        {"a size the format lacks is refused",
         {{SaneOption::CameraFormat, "YUYV"}, {SaneOption::CameraSize, "2592x1944"}}, SANE_STATUS_INVAL, 0, kYuyv, 1280,
         720, yuyv},
        {"back to the first format with a size both offer",
         {{SaneOption::CameraSize, "640x480"}, {SaneOption::CameraFormat, "YUYV"}, {SaneOption::CameraFormat, "MJPG"}},
         SANE_STATUS_GOOD, reload, kMjpg, 640, 480, mjpg},
        {"a size of the format", {{SaneOption::CameraSize, "1600x1200"}}, SANE_STATUS_GOOD, reload, kMjpg, 1600, 1200,
         mjpg},
        {"the current format changes nothing", {{SaneOption::CameraFormat, "MJPG"}}, SANE_STATUS_GOOD, 0, kMjpg, 2592,
         1944, mjpg},
        {"a format the camera lacks is refused", {{SaneOption::CameraFormat, "H264"}}, SANE_STATUS_INVAL, 0, kMjpg,
         2592, 1944, mjpg},
        {"a size that is no size is refused", {{SaneOption::CameraSize, "big"}}, SANE_STATUS_INVAL, 0, kMjpg, 2592,
         1944, mjpg},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.what);
        CSaneOptionTable table(Limits(), ScanSettings{});
        SANE_Int info = -1;
        SANE_Status status = SANE_STATUS_GOOD;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            status = SetText(table, c.steps[i].option, c.steps[i].text, &info);
            // Only the last step may be refused. A failure before it ends the test, since the
            // remaining checks would describe a state that was never reached.
            if (i + 1 < c.steps.size()) {
                ASSERT_EQ(status, SANE_STATUS_GOOD) << c.steps[i].text;
            }
        }
        EXPECT_EQ(status, c.status);
        if (status == SANE_STATUS_GOOD) {
            EXPECT_EQ(info, c.info);
        }
        const ScanSettings s = table.Settings();
        EXPECT_EQ(s.videoType, c.videoType);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(Offered(table, SaneOption::CameraSize), c.sizes);
        char size[64] = {};
        ASSERT_EQ(table.Control(IndexOf(SaneOption::CameraSize), SANE_ACTION_GET_VALUE, size, nullptr),
                  SANE_STATUS_GOOD);
        // With a std::string on one side this compares the characters, not the addresses. The text
        // read through the option has to agree with the numbers from Settings().
        EXPECT_EQ(size, std::to_string(c.width) + "x" + std::to_string(c.height));
    }
    EXPECT_EQ(Offered(CSaneOptionTable(Limits(), ScanSettings{}), SaneOption::CameraFormat),
              (std::vector<std::string>{"MJPG", "YUYV"}));
}

TEST(SaneOptionTable, TheInitialCameraSizeIsOneTheInitialFormatOffers)
{
    struct Case {
        int videoType, width, height;
        int expectedType, expectedWidth, expectedHeight;
    };
    // The format is settled before the size. Type 7 is unknown and becomes MJPG, which does offer
    // 1600x1200, so that size stays; YUYV keeps its type but lacks 2592x1944 and falls back to
    // 1280x720.
    const Case cases[] = {
        {kYuyv, 640, 480, kYuyv, 640, 480},
        {kYuyv, 2592, 1944, kYuyv, 1280, 720},
        {0, 0, 0, kMjpg, 2592, 1944},
        {7, 1600, 1200, kMjpg, 1600, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.videoType) + " " + std::to_string(c.width));
        ScanSettings initial;
        initial.videoType = c.videoType;
        initial.width = c.width;
        initial.height = c.height;
        const ScanSettings s = CSaneOptionTable(Limits(), initial).Settings();
        EXPECT_EQ(s.videoType, c.expectedType);
        EXPECT_EQ(s.width, c.expectedWidth);
        EXPECT_EQ(s.height, c.expectedHeight);
    }
}

// The scan area follows the frame of the chosen size: a side at the frame's edge
// stays at its edge, a side past the new frame comes inside it, the rest is kept.
TEST(SaneOptionTable, TheScanAreaFollowsTheFrameOfTheCameraSize)
{
    CSaneOptionTable table(Limits(), ScanSettings{});
    // The two values cover different rules: 10 mm lies inside both frames and must survive every
    // switch, while 150 mm fits the 162 mm frame but not the 121.5 mm one.
    SANE_Word top = SANE_FIX(10.0), bottom = SANE_FIX(150.0);
    ASSERT_EQ(table.Control(IndexOf(SaneOption::TopLeftY), SANE_ACTION_SET_VALUE, &top, nullptr), SANE_STATUS_GOOD);
    ASSERT_EQ(table.Control(IndexOf(SaneOption::BottomRightY), SANE_ACTION_SET_VALUE, &bottom, nullptr),
              SANE_STATUS_GOOD);
    ASSERT_EQ(SetText(table, SaneOption::CameraSize, "1280x720"), SANE_STATUS_INVAL) << "MJPG has no 1280x720";
    // No size is named, so YUYV falls back to its largest, 1280x720, and the frame height drops
    // from 162 to 121.5 mm. That pulls the lower edge in from 150 mm.
    ASSERT_EQ(SetText(table, SaneOption::CameraFormat, "YUYV"), SANE_STATUS_GOOD);
    EXPECT_NEAR(SANE_UNFIX(table.Descriptor(IndexOf(SaneOption::BottomRightY))->constraint.range->max), 121.5, 0.001);
    ScanSettings s = table.Settings();
    EXPECT_NEAR(s.top, 10.0, 0.001);
    EXPECT_NEAR(s.bottom, 121.5, 0.001) << "past the wide frame's lower edge";
    EXPECT_NEAR(s.right, 216.0, 0.001) << "at the right edge";

    // The earlier 150 mm is not remembered. After clamping, the lower edge lies exactly on the
    // 121.5 mm frame edge, so it counts as being at the edge and moves out to 162 mm with the
    // taller frame.
    ASSERT_EQ(SetText(table, SaneOption::CameraFormat, "MJPG"), SANE_STATUS_GOOD);
    s = table.Settings();
    EXPECT_EQ(s.width, 2592) << "MJPG offers no 1280x720: its largest";
    EXPECT_NEAR(s.bottom, 162.0, 0.001) << "the lower edge it reached";
    EXPECT_NEAR(s.top, 10.0, 0.001);
}

TEST(SaneOptionTable, FeederTimeoutAndExposureFollowTheOptionsTheyDependOn)
{
    CSaneOptionTable table(Limits(), ScanSettings{});
    // The descriptor is fetched anew at each call because its capability bits change when Source
    // or AutoExposure is set.
    auto active = [&](SaneOption o) { return SANE_OPTION_IS_ACTIVE(table.Descriptor(IndexOf(o))->cap); };
    EXPECT_FALSE(active(SaneOption::FeederTimeout)) << "the flatbed has no idle timeout";
    EXPECT_FALSE(active(SaneOption::Exposure)) << "the camera starts in automatic exposure";
    char feeder[] = "Automatic Document Feeder";
    ASSERT_EQ(table.Control(IndexOf(SaneOption::Source), SANE_ACTION_SET_VALUE, feeder, nullptr), SANE_STATUS_GOOD);
    SANE_Word manual = SANE_FALSE;
    ASSERT_EQ(table.Control(IndexOf(SaneOption::AutoExposure), SANE_ACTION_SET_VALUE, &manual, nullptr),
              SANE_STATUS_GOOD);
    EXPECT_TRUE(active(SaneOption::FeederTimeout));
    EXPECT_TRUE(active(SaneOption::Exposure));
    char text[64] = {};
    ASSERT_EQ(table.Control(IndexOf(SaneOption::Source), SANE_ACTION_GET_VALUE, text, nullptr), SANE_STATUS_GOOD);
    EXPECT_STREQ(text, "Automatic Document Feeder");
}

TEST(SaneOptionTable, RequestsThatAreNoValueOfAnOptionAreRefused)
{
    CSaneOptionTable table(Limits(), ScanSettings{});
    SANE_Word v = 1;
    SANE_Int info = -1;
    EXPECT_EQ(table.Control(IndexOf(SaneOption::GeometryGroup), SANE_ACTION_GET_VALUE, &v, &info), SANE_STATUS_INVAL);
    EXPECT_EQ(table.Control(table.Count(), SANE_ACTION_GET_VALUE, &v, &info), SANE_STATUS_INVAL);
    EXPECT_EQ(table.Control(IndexOf(SaneOption::Count), SANE_ACTION_SET_VALUE, &v, &info), SANE_STATUS_INVAL);
    // Resolution is active and settable here, so this refusal concerns the action: the option has
    // no automatic value. The next line keeps the option and a valid action but leaves out the
    // value.
    EXPECT_EQ(table.Control(IndexOf(SaneOption::Resolution), SANE_ACTION_SET_AUTO, nullptr, &info), SANE_STATUS_INVAL);
    EXPECT_EQ(table.Control(IndexOf(SaneOption::Resolution), SANE_ACTION_SET_VALUE, nullptr, &info), SANE_STATUS_INVAL);
    // info began at -1, so 0 shows that a refused request clears it instead of leaving the caller
    // with an old value.
    EXPECT_EQ(info, 0);
}

TEST(SaneOptionTable, SettingsFollowTheValuesWithTheScanAreaInOrder)
{
    ScanSettings initial;
    initial.dpi = 250;  // not listed: the nearest entry
    initial.scanMode = 1;
    initial.autoCrop = false;
    CSaneOptionTable table(Limits(), initial);
    ScanSettings s = table.Settings();
    // 250 is 50 away from both 200 and 300, and the tie goes to the lower entry.
    EXPECT_EQ(s.dpi, 200);
    EXPECT_EQ(s.scanMode, 1);
    EXPECT_FALSE(s.autoCrop);
    EXPECT_DOUBLE_EQ(s.left, 0.0);
    EXPECT_NEAR(s.right, 216.0, 0.001);
    EXPECT_NEAR(s.bottom, 162.0, 0.001);

    // Corners given the wrong way round still make one area.
    SANE_Word x0 = SANE_FIX(150.0), x1 = SANE_FIX(50.0);
    // The left side is moved to 150 mm first and the right side then to 50 mm, both inside the
    // frame. Front ends set one corner value at a time, so Settings() has to return the smaller
    // one as left whatever the order.
    table.Control(IndexOf(SaneOption::TopLeftX), SANE_ACTION_SET_VALUE, &x0, nullptr);
    table.Control(IndexOf(SaneOption::BottomRightX), SANE_ACTION_SET_VALUE, &x1, nullptr);
    char lineart[] = "Lineart", none[] = "None";
    table.Control(IndexOf(SaneOption::Mode), SANE_ACTION_SET_VALUE, lineart, nullptr);
    table.Control(IndexOf(SaneOption::ScanMode), SANE_ACTION_SET_VALUE, none, nullptr);
    s = table.Settings();
    EXPECT_NEAR(s.left, 50.0, 0.001);
    EXPECT_NEAR(s.right, 150.0, 0.001);
    EXPECT_EQ(s.colour, ScanColour::Lineart);
    // The table began with scan mode 1, so -1 shows that choosing "None" really cleared it.
    EXPECT_EQ(s.scanMode, -1);
}

}  // namespace
}  // namespace pell
