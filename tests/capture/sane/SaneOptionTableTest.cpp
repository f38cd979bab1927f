// The scanner backend's option table: descriptors as SANE front ends read them, and
// values set through sane_control_option.

#include "capture/sane/SaneOptionTable.h"

#include <sane/saneopts.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pell {
namespace {

// Every test in this file builds its table from these limits, so the expected numbers trace back
// to here: four resolutions, a frame of 216 by 162 mm and two scan modes. With controls false,
// brightness and exposure keep their default members, which stands for a camera that has neither.
ScanLimits Limits(bool controls = true)
{
    ScanLimits l;
    l.dpiList = {100, 150, 200, 300};
    l.widthMm = 216.0;
    l.heightMm = 162.0;
    l.scanModes = {"Photo", "Document"};
    if (controls) {
        l.brightness = {true, -64, 64, 1, 0, false, false};
        l.exposure = {true, 1, 5000, 1, 156, true, true};
    }
    return l;
}

// The enumerator's value is the SANE option number that Descriptor and Control take, so the order
// of the enumerators is also the order in which a front end sees the options.
int IndexOf(SaneOption o)
{
    return int(o);
}

// What a front end must read in one descriptor. The name also labels the trace, so a failure in
// the loop tells which option it belongs to.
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
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->name, c.name);
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->unit, c.unit);
        EXPECT_EQ(d->constraint_type, c.constraint);
        EXPECT_GT(std::strlen(d->title), 0u);
        EXPECT_GT(std::strlen(d->desc), 0u);
        // Settable and active are separate capability bits. The feeder timeout is inactive with
        // the default settings and must still be marked settable here.
        EXPECT_TRUE(SANE_OPTION_IS_SETTABLE(d->cap));
        // A string list ends with a null pointer. The size has to hold the longest entry with its
        // terminator, hence less than and not equal: "Automatic Document Feeder" has 25 characters
        // and needs a size of at least 26.
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
                EXPECT_LT(SANE_Int(std::strlen(*s)), d->size) << *s << " does not fit the option's size";
        } else {
            // The remaining cases are integers, fixed-point numbers and switches, each of which is
            // exactly one SANE_Word.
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
    // Valid numbers run from 0 to Count() - 1. Both neighbours of that range must give null, since
    // a front end may walk the list until no descriptor comes back.
    EXPECT_EQ(table.Descriptor(-1), nullptr);
    EXPECT_EQ(table.Descriptor(table.Count()), nullptr);
}

TEST(SaneOptionTable, ConstraintsComeFromTheConfigurationAndTheCamera)
{
    const CSaneOptionTable table(Limits(), ScanSettings{});
    const SANE_Word* dpi = table.Descriptor(IndexOf(SaneOption::Resolution))->constraint.word_list;
    // A SANE word list carries its length in the first word, so the four resolutions sit at 1 to
    // 4. This stops the test if the length differs, because the next line reads that many entries
    // without looking.
    ASSERT_EQ(dpi[0], 4);
    EXPECT_EQ((std::vector<SANE_Word>(dpi + 1, dpi + 5)), (std::vector<SANE_Word>{100, 150, 200, 300}));
    const SANE_Range* x = table.Descriptor(IndexOf(SaneOption::BottomRightX))->constraint.range;
    EXPECT_EQ(x->min, 0);
    // The range of a fixed-point option is itself in fixed point with 16 fraction bits, so the
    // limit is 216 times 65536 and has to be converted before it is compared with millimetres.
    // Zero is the same in both forms.
    EXPECT_NEAR(SANE_UNFIX(x->max), 216.0, 0.001);
    const SANE_Range* b = table.Descriptor(IndexOf(SaneOption::Brightness))->constraint.range;
    EXPECT_EQ(b->min, -64);
    EXPECT_EQ(b->max, 64);
    const SANE_String_Const* modes = table.Descriptor(IndexOf(SaneOption::ScanMode))->constraint.string_list;
    // The entry for no scan mode comes ahead of the camera's own, so two configured modes give
    // three names and then the closing null.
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
        SANE_Word v = 0;
        // A word outside a range would be pulled into it and accepted, as the brightness case of
        // the next test shows. The refusal here therefore comes from the option being inactive and
        // not from the value 0.
        EXPECT_EQ(table.Control(IndexOf(o), SANE_ACTION_SET_VALUE, &v, nullptr), SANE_STATUS_INVAL);
        EXPECT_EQ(table.Control(IndexOf(o), SANE_ACTION_GET_VALUE, &v, nullptr), SANE_STATUS_INVAL);
    }
}

// One call that sets a value on a fresh table. A non-null text selects the string form, and then
// word and expected are not used.
struct SetCase {
    const char* what;
    SaneOption option;
    SANE_Word word;        // for word options
    const char* text;      // for string options (null otherwise)
    SANE_Status status;
    SANE_Word expected;    // the value written back (word options)
    // The whole set of SANE_INFO bits is compared, so a superfluous reload flag fails as well. It
    // is looked at only when the status is good.
    SANE_Int info;
};

TEST(SaneOptionTable, SettingValuesRoundsIntoTheirConstraintsAndReportsWhatChanged)
{
    // The flags depend on what the value was before. 280 is 20 from 300 and 80 from 200, so it
    // becomes 300: inexact, and new parameters because the table starts at 200. A right edge of
    // 400 mm is clamped to 216, where it already stood, so it is inexact but changes no
    // parameters. The feeder source and manual exposure each make another option active, so the
    // front end must reload the options.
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
        // Each case needs its own table. If 300 were left over from the first case, 280 would
        // round to the value already set and no longer report RELOAD_PARAMS.
        CSaneOptionTable table(Limits(), ScanSettings{});
        // No case expects -1, so a call that succeeds without writing info is noticed, also where
        // the expected value is 0.
        SANE_Int info = -1;
        SANE_Status status;
        if (c.text) {
            // Control takes a writable pointer, so the literal is copied. At most 63 characters go
            // into the zeroed buffer, which leaves the terminator in place.
            char buffer[64] = {};
            std::strncpy(buffer, c.text, sizeof buffer - 1);
            status = table.Control(IndexOf(c.option), SANE_ACTION_SET_VALUE, buffer, &info);
        } else {
            SANE_Word value = c.word;
            status = table.Control(IndexOf(c.option), SANE_ACTION_SET_VALUE, &value, &info);
            // A refused call promises nothing about the word passed in. After a good one, the word
            // written back and a separate read must agree, which shows that the rounded value was
            // stored and not just returned.
            if (status == SANE_STATUS_GOOD) {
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

TEST(SaneOptionTable, FeederTimeoutAndExposureFollowTheOptionsTheyDependOn)
{
    CSaneOptionTable table(Limits(), ScanSettings{});
    // Looks the descriptor up anew at each call, because setting one option changes the capability
    // bits of another.
    auto active = [&](SaneOption o) { return SANE_OPTION_IS_ACTIVE(table.Descriptor(IndexOf(o))->cap); };
    EXPECT_FALSE(active(SaneOption::FeederTimeout)) << "the flatbed has no idle timeout";
    EXPECT_FALSE(active(SaneOption::Exposure)) << "the camera starts in automatic exposure";
    // An array and not a pointer to the literal, since the value is passed as writable memory.
    char feeder[] = "Automatic Document Feeder";
    ASSERT_EQ(table.Control(IndexOf(SaneOption::Source), SANE_ACTION_SET_VALUE, feeder, nullptr), SANE_STATUS_GOOD);
    SANE_Word manual = SANE_FALSE;
    ASSERT_EQ(table.Control(IndexOf(SaneOption::AutoExposure), SANE_ACTION_SET_VALUE, &manual, nullptr),
              SANE_STATUS_GOOD);
    EXPECT_TRUE(active(SaneOption::FeederTimeout));
    EXPECT_TRUE(active(SaneOption::Exposure));
    // Reading a string fills the caller's buffer, which must hold the option's full size. This
    // source needs 26 bytes with its terminator.
    char text[64] = {};
    ASSERT_EQ(table.Control(IndexOf(SaneOption::Source), SANE_ACTION_GET_VALUE, text, nullptr), SANE_STATUS_GOOD);
    EXPECT_STREQ(text, "Automatic Document Feeder");
}

TEST(SaneOptionTable, RequestsThatAreNoValueOfAnOptionAreRefused)
{
    CSaneOptionTable table(Limits(), ScanSettings{});
    // 1 would be an acceptable word, and info starts at a value no call should leave behind.
    SANE_Word v = 1;
    SANE_Int info = -1;
    // A group only structures the list and has no value to read.
    EXPECT_EQ(table.Control(IndexOf(SaneOption::GeometryGroup), SANE_ACTION_GET_VALUE, &v, &info), SANE_STATUS_INVAL);
    EXPECT_EQ(table.Control(table.Count(), SANE_ACTION_GET_VALUE, &v, &info), SANE_STATUS_INVAL);
    EXPECT_EQ(table.Control(IndexOf(SaneOption::Count), SANE_ACTION_SET_VALUE, &v, &info), SANE_STATUS_INVAL);
    EXPECT_EQ(table.Control(IndexOf(SaneOption::Resolution), SANE_ACTION_SET_AUTO, nullptr, &info), SANE_STATUS_INVAL);
    // Setting needs a value, so a null pointer is refused with a status before anything is read
    // through it.
    EXPECT_EQ(table.Control(IndexOf(SaneOption::Resolution), SANE_ACTION_SET_VALUE, nullptr, &info), SANE_STATUS_INVAL);
    // The calls above share this variable, so only its state after the last one is seen: a refused
    // request still resets info to 0.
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
    // 250 is 50 away from both 200 and 300, so this also fixes the tie: the lower entry wins.
    EXPECT_EQ(s.dpi, 200);
    EXPECT_EQ(s.scanMode, 1);
    EXPECT_FALSE(s.autoCrop);
    // No corner has been set yet, so the area is the whole frame from the limits.
    EXPECT_DOUBLE_EQ(s.left, 0.0);
    EXPECT_NEAR(s.right, 216.0, 0.001);
    EXPECT_NEAR(s.bottom, 162.0, 0.001);

    // Corners given the wrong way round still make one area.
    SANE_Word x0 = SANE_FIX(150.0), x1 = SANE_FIX(50.0);
    // The first call puts the left corner at 150 mm, the second moves the right one to 50 mm, past
    // it. Settings has to return the smaller as left and the larger as right.
    table.Control(IndexOf(SaneOption::TopLeftX), SANE_ACTION_SET_VALUE, &x0, nullptr);
    table.Control(IndexOf(SaneOption::BottomRightX), SANE_ACTION_SET_VALUE, &x1, nullptr);
    char lineart[] = "Lineart", none[] = "None";
    table.Control(IndexOf(SaneOption::Mode), SANE_ACTION_SET_VALUE, lineart, nullptr);
    table.Control(IndexOf(SaneOption::ScanMode), SANE_ACTION_SET_VALUE, none, nullptr);
    // The earlier result is a copy and does not follow later Control calls, so it must be fetched
    // again.
    s = table.Settings();
    EXPECT_NEAR(s.left, 50.0, 0.001);
    EXPECT_NEAR(s.right, 150.0, 0.001);
    EXPECT_EQ(s.colour, ScanColour::Lineart);
    // "None" replaces the mode 1 given at the start with -1, the number that stands for no scan
    // mode.
    EXPECT_EQ(s.scanMode, -1);
}

}  // namespace
}  // namespace pell
