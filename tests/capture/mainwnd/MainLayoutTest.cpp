/*
 * Checks the main window's layout as plain arithmetic: CMainLayout::Compute turns a width, a
 * height and the panel flag into rectangles looked up by control id, and no window is created
 * here. The table fixes exact rectangles at two window sizes. The tests after it check relations
 * instead, such as gaps, order and freedom from overlap, including at the minimum size and at a
 * larger one.
 */
#include "capture/mainwnd/MainLayout.h"

#include "capture/mainwnd/ControlIds.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

struct PlaceCase {
    int width, height;
    bool panel;
    int id;
    // Given as x, y, width, height, not as edges: {24, 75, 791, 540} ends at x 815 and y 615,
    // where the two scroll bars begin.
    WidgetRect expected;
};

class MainLayoutPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(MainLayoutPlaces, ControlLandsOnItsRectangle)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(CMainLayout::Compute(c.width, c.height, c.panel).At(c.id), c.expected) << "control " << c.id;
}

// The numbers hang together, so a changed constant moves several rows. Across 1000 pixels, the
// preview ends at 815, the scroll bar at 830, and the list runs from 835 to 990. Captions are
// centred under their buttons: Capture has its middle at 20 + 24 = 44, its label at 7 + 37 = 44.
// Opening the panel moves the preview's left edge by 240 and takes 240 off its width, so the right
// edge stays at 815. At 750 × 600 the preview gives up the whole difference, 250 across and 100
// down.
INSTANTIATE_TEST_SUITE_P(
    Table, MainLayoutPlaces,
    testing::Values(
        // 1000 × 700, panel hidden.
        PlaceCase{1000, 700, false, ctl::Preview, {24, 75, 791, 540}},
        PlaceCase{1000, 700, false, ctl::HScroll, {24, 615, 791, 15}},
        PlaceCase{1000, 700, false, ctl::VScroll, {815, 75, 15, 540}},
        PlaceCase{1000, 700, false, ctl::FileList, {835, 103, 155, 510}},
        PlaceCase{1000, 700, false, ctl::OpenFolder, {835, 75, 155, 25}},
        PlaceCase{1000, 700, false, ctl::ChooseFolder, {835, 650, 155, 25}},
        PlaceCase{1000, 700, false, ctl::Exit, {918, 617, 70, 30}},
        PlaceCase{1000, 700, false, ctl::PanelButton, {0, 333, 24, 24}},
        // Capture row from the left, 78 apart, and from the right.
        PlaceCase{1000, 700, false, ctl::Capture, {20, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::BwCapture, {98, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::BarcodeCapture, {176, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::IdCardRecognition, {254, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::PdfCapture, {332, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::CaptureLabel, {7, 55, 74, 19}},
        PlaceCase{1000, 700, false, ctl::IdCardLabel, {237, 55, 82, 19}},
        PlaceCase{1000, 700, false, ctl::PdfLabel, {322, 55, 68, 19}},
        PlaceCase{1000, 700, false, ctl::Burst, {922, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::IdDocCapture, {844, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::IdDocLabel, {831, 55, 74, 19}},
        // Row below the preview (preview right edge 815).
        PlaceCase{1000, 700, false, ctl::FullWindow, {780, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::ZoomIn, {745, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::CropOff, {29, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::CropOn, {64, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::RotateCounterClockwise, {99, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::RotateClockwise, {134, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::ZoomOut, {169, 643, 32, 32}},
        PlaceCase{1000, 700, false, ctl::ZoomSlider, {204, 643, 538, 32}},
        // Panel shown: the preview moves to 264 and the tab control appears.
        PlaceCase{1000, 700, true, ctl::SettingsTab, {10, 75, 225, 600}},
        PlaceCase{1000, 700, true, ctl::Preview, {264, 75, 551, 540}},
        PlaceCase{1000, 700, true, ctl::PanelButton, {240, 333, 24, 24}},
        // The smallest window.
        PlaceCase{750, 600, false, ctl::Preview, {24, 75, 541, 440}},
        PlaceCase{750, 600, false, ctl::FileList, {585, 103, 155, 410}}));

TEST(MainLayout, TabAndStampButtonArePlacedOnlyWhenShown)
{
    EXPECT_FALSE(CMainLayout::Compute(1000, 700, false).Find(ctl::SettingsTab));
    EXPECT_TRUE(CMainLayout::Compute(1000, 700, true).Find(ctl::SettingsTab));
    // The stamp button gets no rectangle even with the panel open, so code that wants it has to
    // ask through Find and expect nothing.
    EXPECT_FALSE(CMainLayout::Compute(1000, 700, true).Find(ctl::StampCapture));
}

TEST(MainLayout, RowsDoNotOverlapAtTheMinimumSize)
{
    // The panel narrows the preview and the row below it, which makes this the tightest case for
    // that row.
    const CMainLayout l = CMainLayout::Compute(CMainLayout::MinimumWidth, CMainLayout::MinimumHeight, true);
    const WidgetRect zoomOut = l.At(ctl::ZoomOut), slider = l.At(ctl::ZoomSlider), zoomIn = l.At(ctl::ZoomIn);
    EXPECT_EQ(slider.X, zoomOut.Right() + 3);
    EXPECT_EQ(slider.Right(), zoomIn.X - 3);
    // The slider fills what is left between the two zoom buttons, so it is the control that would
    // run out of width.
    EXPECT_GT(slider.W, 0);
    // The capture row is filled from both ends; the last caption from the left must end before the
    // first one from the right begins.
    EXPECT_LT(l.At(ctl::PdfLabel).Right(), l.At(ctl::IdDocLabel).X);
}

// Edges that merely touch do not count: a rectangle ending at x 815 and one starting there are
// apart.
bool Overlap(const WidgetRect& a, const WidgetRect& b)
{
    return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

TEST(MainLayout, CaptionsAndTheExitButtonCoverNothing)
{
    const int labels[] = {ctl::CaptureLabel, ctl::BwLabel,    ctl::BarcodeLabel, ctl::IdCardLabel,
                          ctl::PdfLabel,     ctl::BurstLabel, ctl::IdDocLabel};
    // Both panel states are tried at each size, since the panel changes the preview that the
    // captions are compared with.
    for (auto [w, h] : {std::pair{750, 600}, std::pair{1000, 700}, std::pair{1920, 1080}})
        for (bool panel : {false, true}) {
            const CMainLayout l = CMainLayout::Compute(w, h, panel);
            for (int a : labels) {
                // At 1000 × 700 a caption ends at 55 + 19 = 74, one pixel above the preview's top
                // at 75.
                EXPECT_LE(l.At(a).Bottom(), l.At(ctl::Preview).Y) << a;  // above the preview
                // A caption is not compared with itself, as it would always overlap.
                for (int b : labels)
                    if (a != b) {
                        EXPECT_FALSE(Overlap(l.At(a), l.At(b))) << a << " and " << b << " at " << w;
                    }
            }
            // The exit button sits in the gap between the list and the folder button: at 1000 ×
            // 700 the list ends at 613, the button covers 617 to 647 and the folder button starts
            // at 650.
            const WidgetRect exit = l.At(ctl::Exit);
            EXPECT_FALSE(Overlap(exit, l.At(ctl::FileList))) << w << "x" << h;
            EXPECT_FALSE(Overlap(exit, l.At(ctl::ChooseFolder))) << w << "x" << h;
            // Keeps the list usable, so that the gap cannot be won by shrinking it; at 750 × 600
            // with the panel hidden it is 410 high.
            EXPECT_GT(l.At(ctl::FileList).H, 300) << w << "x" << h;
        }
}

}  // namespace
}  // namespace pell
