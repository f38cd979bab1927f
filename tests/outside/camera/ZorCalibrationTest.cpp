/*
 * Checks the way from a camera's display name to its calibration text. UsbIdsFromDisplayName picks
 * a lower-case vendor and product id out of the name, and CalibrationTextFor looks that pair up in
 * an XML list. The last test runs both steps against the calibration file in the source tree.
 */
#include "outside/camera/ZorCalibration.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pell {
namespace {

namespace fs = std::filesystem;

TEST(UsbIdsFromDisplayNameTest, FindsTheIdsInAnyCase)
{
    struct Case {
        const char* displayName;
        const char* vendor;
        const char* product;
    };
    // Ids come as a pair or not at all: "vid_1234 only" has a good vendor id, yet both results are
    // empty. In the third case "vid_12" lacks four hex digits, so the search must go on to
    // "vid_abcd".
    const Case cases[] = {
        {"usb#vid_046D&pid_0825&mi_00 usb-0000:00:14.0-2", "vid_046d", "pid_0825"},
        {"vid_0000&pid_0000 demo", "vid_0000", "pid_0000"},
        {"prefix vid_12 vid_abcd&pid_EF01", "vid_abcd", "pid_ef01"},  // a broken id before a good one
        {"vid_1234 only", "", ""},
        {"vid_zzzz&pid_1234", "", ""},
        {"", "", ""},
        {"vid_123", "", ""},
    };
    for (const Case& c : cases) {
        const UsbIds ids = UsbIdsFromDisplayName(c.displayName);
        EXPECT_EQ(ids.vendor, c.vendor) << c.displayName;
        EXPECT_EQ(ids.product, c.product) << c.displayName;
    }
}

class CalibrationFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The second entry has its ids in upper case, so looking it up in lower case tests a
        // comparison that ignores case. The temporary stream closes at the end of the statement,
        // so the file is complete before a test reads it.
        std::ofstream(folder / "cal.xml") << R"(<?xml version="1.0" encoding="utf-8"?>
<CalibrationList>
<Camera>
<VID>vid_1111</VID>
<PID>pid_2222</PID>
<DPI>96.5</DPI>
<VerticalDPI>97</VerticalDPI>
<Width>1600</Width>
<Height>1200</Height>
</Camera>
<Camera>
<VID>VID_ABCD</VID>
<PID>PID_0001</PID>
<DPI>300</DPI>
<VerticalDPI>300</VerticalDPI>
<Width>3264</Width>
<Height>2448</Height>
</Camera>
</CalibrationList>
)";
    }
    TempFolder temp{"pell-calibration"};
    const fs::path& folder = temp.Path();
};

TEST_F(CalibrationFileTest, AnswersTheEntryOfTheModel)
{
    // The text joins DPI, vertical DPI, width and height with semicolons.
    EXPECT_EQ(CalibrationTextFor(folder / "cal.xml", {"vid_1111", "pid_2222"}), "96.5;97;1600;1200");
    EXPECT_EQ(CalibrationTextFor(folder / "cal.xml", {"vid_abcd", "pid_0001"}), "300;300;3264;2448");
    // Takes the vendor of the first entry and the product of the second.
    EXPECT_EQ(CalibrationTextFor(folder / "cal.xml", {"vid_1111", "pid_0001"}), "") << "both ids must match";
    EXPECT_EQ(CalibrationTextFor(folder / "cal.xml", {}), "");
    EXPECT_EQ(CalibrationTextFor(folder / "missing.xml", {"vid_1111", "pid_2222"}), "");
}

TEST(ShippedCalibrationTest, CoversTheDemoCamera)
{
    EXPECT_EQ(CalibrationTextFor(fs::path(PELL_SOURCE_DIR) / "data/cfg/ZorCalibration.xml",
                                 UsbIdsFromDisplayName("Demo vid_0000&pid_0000")),
              "130;130;2592;1944");
}

}  // namespace
}  // namespace pell
