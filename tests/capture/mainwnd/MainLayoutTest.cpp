#include "capture/mainwnd/MainLayout.h"

#include "capture/mainwnd/ControlIds.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

struct PlaceCase {
    int width, height;
    bool panel;
    int id;
    WidgetRect expected;
};

class MainLayoutPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(MainLayoutPlaces, ControlLandsOnItsRectangle)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(CMainLayout::Compute(c.width, c.height, c.panel).At(c.id), c.expected) << "control " << c.id;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MainLayoutPlaces,
    testing::Values(
        // 1000 × 700, panel hidden.
        PlaceCase{1000, 700, false, ctl::Preview, {24, 75, 791, 540}},
        PlaceCase{1000, 700, false, ctl::HScroll, {24, 615, 791, 15}},
        PlaceCase{1000, 700, false, ctl::VScroll, {815, 75, 15, 540}},
        PlaceCase{1000, 700, false, ctl::FileList, {835, 103, 155, 542}},
        PlaceCase{1000, 700, false, ctl::OpenFolder, {835, 75, 155, 25}},
        PlaceCase{1000, 700, false, ctl::ChooseFolder, {835, 650, 155, 25}},
        PlaceCase{1000, 700, false, ctl::Exit, {918, 624, 70, 32}},
        PlaceCase{1000, 700, false, ctl::PanelButton, {0, 333, 24, 24}},
        // Capture row from the left, 78 apart, and from the right.
        PlaceCase{1000, 700, false, ctl::Capture, {20, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::BwCapture, {98, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::BarcodeCapture, {176, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::IdCardRecognition, {254, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::PdfCapture, {332, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::CaptureLabel, {20, 55, 48, 15}},
        PlaceCase{1000, 700, false, ctl::IdCardLabel, {239, 55, 90, 15}},
        PlaceCase{1000, 700, false, ctl::PdfLabel, {332, 55, 60, 15}},
        PlaceCase{1000, 700, false, ctl::Burst, {922, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::IdDocCapture, {844, 5, 48, 48}},
        PlaceCase{1000, 700, false, ctl::IdDocLabel, {829, 55, 83, 15}},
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
        PlaceCase{750, 600, false, ctl::FileList, {585, 103, 155, 442}}));

TEST(MainLayout, TabAndStampButtonArePlacedOnlyWhenShown)
{
    EXPECT_FALSE(CMainLayout::Compute(1000, 700, false).Find(ctl::SettingsTab));
    EXPECT_TRUE(CMainLayout::Compute(1000, 700, true).Find(ctl::SettingsTab));
    EXPECT_FALSE(CMainLayout::Compute(1000, 700, true).Find(ctl::StampCapture));
}

TEST(MainLayout, RowsDoNotOverlapAtTheMinimumSize)
{
    const CMainLayout l = CMainLayout::Compute(CMainLayout::MinimumWidth, CMainLayout::MinimumHeight, true);
    const WidgetRect zoomOut = l.At(ctl::ZoomOut), slider = l.At(ctl::ZoomSlider), zoomIn = l.At(ctl::ZoomIn);
    EXPECT_EQ(slider.X, zoomOut.Right() + 3);
    EXPECT_EQ(slider.Right(), zoomIn.X - 3);
    EXPECT_GT(slider.W, 0);
    EXPECT_LT(l.At(ctl::PdfLabel).Right(), l.At(ctl::IdDocLabel).X);
}

}  // namespace
}  // namespace pell
