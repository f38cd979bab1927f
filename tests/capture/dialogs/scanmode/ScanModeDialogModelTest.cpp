#include "capture/dialogs/scanmode/ScanModeDialogModel.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// The shipped list: the picture as taken, two document modes, the automatic mode,
// and one more of the installation's own.
std::vector<CaptureMode> ShippedModes()
{
    return {
        {"原图", false, false, false, false, false},
        {"文档", false, true, true, true, true},
        {"彩色文档", false, true, false, false, true},
        {"自动识别", true, false, false, false, false},
        {"Receipts", false, true, false, true, false},
    };
}

// Enabled boxes as a string in switch order (colour, balance, fade, text, denoise).
std::string Enabled(const CScanModeDialogModel& m)
{
    std::string s;
    for (const ScanModeSwitchState& b : m.Switches())
        s += b.enabled ? '1' : '0';
    return s;
}
std::string Checked(const CScanModeDialogModel& m)
{
    std::string s;
    for (const ScanModeSwitchState& b : m.Switches())
        s += b.checked ? '1' : '0';
    return s;
}

TEST(ScanModeDialogModel, WhichSwitchesEachModeOffers)
{
    struct Case {
        int mode;
        bool detectColour;  // the automatic mode's colour detection
        const char* enabled;
        const char* checked;
    };
    const Case cases[] = {
        {0, false, "00000", "00000"},  // the picture as taken: nothing to switch
        {1, false, "01111", "01111"},
        {2, false, "01111", "01001"},
        {3, true, "10000", "10000"},   // colour detection decides the rest
        {3, false, "11111", "00000"},
        {4, false, "00000", "01010"},  // modes after the built-in four are fixed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::vector<CaptureMode> modes = ShippedModes();
        modes[3].DetectClr = c.detectColour;
        // Opened on the mode, and reached by selecting it: the same boxes.
        CScanModeDialogModel opened(modes, c.mode);
        EXPECT_EQ(opened.Selected(), c.mode);
        EXPECT_EQ(Enabled(opened), c.enabled);
        EXPECT_EQ(Checked(opened), c.checked);
        CScanModeDialogModel selected(modes, c.mode == 0 ? 1 : 0);
        selected.Select(c.mode);
        EXPECT_EQ(Enabled(selected), c.enabled);
        EXPECT_EQ(Checked(selected), c.checked);
    }
}

TEST(ScanModeDialogModel, ClicksEditTheSelectedModeInPlace)
{
    std::vector<CaptureMode> modes = ShippedModes();
    CScanModeDialogModel m(modes, 2);
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"原图", "文档", "彩色文档", "自动识别", "Receipts"}));
    m.Click(kSwitchBackClean, true);
    m.Click(kSwitchDenoise, false);
    EXPECT_TRUE(modes[2].BackClean);
    EXPECT_FALSE(modes[2].Denoice);
    m.Click(kSwitchDetectColour, true);  // disabled for a document mode
    EXPECT_FALSE(modes[2].DetectClr);

    // Clearing colour detection of the automatic mode frees the other four.
    m.Select(3);
    m.Click(kSwitchText, true);  // still locked
    EXPECT_FALSE(modes[3].Text);
    m.Click(kSwitchDetectColour, false);
    EXPECT_FALSE(modes[3].DetectClr);
    EXPECT_EQ(Enabled(m), "11111");
    m.Click(kSwitchText, true);
    EXPECT_TRUE(modes[3].Text);
    m.Click(kSwitchDetectColour, true);
    EXPECT_EQ(Enabled(m), "10000");
    EXPECT_EQ(Checked(m), "10010");

    m.Select(0);
    m.Click(kSwitchBrightBalance, true);
    EXPECT_FALSE(modes[0].BrightBalance);
    m.Select(9);  // no such mode: the selection stays
    EXPECT_EQ(m.Selected(), 0);
    EXPECT_EQ(modes[1], ShippedModes()[1]);  // untouched modes stay as they were
}

TEST(ScanModeDialogModel, NoModeInUseListsNothing)
{
    for (int index : {-1, 5}) {
        std::vector<CaptureMode> modes = ShippedModes();
        CScanModeDialogModel m(modes, index);
        EXPECT_TRUE(m.Names().empty()) << index;
        EXPECT_EQ(m.Selected(), -1);
        EXPECT_EQ(Enabled(m), "00000");
        m.Select(1);
        m.Click(kSwitchBrightBalance, false);
        EXPECT_EQ(modes, ShippedModes());
    }
}

}  // namespace
}  // namespace pell
