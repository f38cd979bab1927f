/*
 * Checks how one view state (fit or zoom factor, quarter turns, middle point) becomes the
 * rectangle a picture takes in a pane. The state holds no picture or pane size: Place and Pan are
 * handed the picture's unturned size and then the pane's. The middle is kept as fractions of the
 * picture, which lets a single state serve panes with pictures of different sizes.
 */
#include "outside/viewer/ViewState.h"

#include <gtest/gtest.h>

namespace pell::viewer {
namespace {

void ExpectPlaced(const PlacedPicture& p, double x, double y, double w, double h)
{
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
    EXPECT_NEAR(p.Width, w, 1e-9);
    EXPECT_NEAR(p.Height, h, 1e-9);
}

TEST(ViewState, FitActualSizeAndTurnsPlaceThePictureInItsPane)
{
    struct Case {
        const char* name;
        void (*setUp)(CViewState&);
        int pw, ph, vw, vh;
        double x, y, w, h;
    } cases[] = {
        {"wide picture fitted", [](CViewState&) {}, 400, 100, 200, 200, 0, 75, 200, 50},
        {"small picture enlarged to fit", [](CViewState&) {}, 50, 50, 200, 100, 50, 0, 100, 100},
        {"quarter turn swaps the sides", [](CViewState& s) { s.TurnClockwise(); }, 400, 100, 200, 200, 75, 0, 50,
         200},
        {"half turn keeps them", [](CViewState& s) { s.TurnClockwise(); s.TurnClockwise(); }, 400, 100, 200, 200, 0,
         75, 200, 50},
        {"actual size centres a large picture", [](CViewState& s) { s.ActualSize(); }, 400, 300, 200, 100, -100,
         -100, 400, 300},
        {"actual size keeps a small one small", [](CViewState& s) { s.ActualSize(); }, 50, 40, 200, 100, 75, 30, 50,
         40},
        {"zoom in from fit", [](CViewState& s) { s.ZoomIn(); }, 200, 100, 200, 100, -25, -12.5, 250, 125},
    };
    // Worked case, zoom in from fit: 200 × 100 fits its pane at scale 1, one step makes it 250 ×
    // 125, and centring gives x = (200 - 250) / 2 = -25. Negative offsets mean the picture
    // overhangs the pane.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewState s;
        c.setUp(s);
        ExpectPlaced(s.Place(c.pw, c.ph, c.vw, c.vh), c.x, c.y, c.w, c.h);
    }
}

TEST(ViewState, ZoomStaysWithinItsLimitsAndFitComesBackToTheWholePicture)
{
    CViewState s;
    for (int i = 0; i < 100; ++i)
        s.ZoomIn();
    EXPECT_DOUBLE_EQ(s.Zoom(), CViewState::MaxZoom);
    for (int i = 0; i < 200; ++i)
        s.ZoomOut();
    EXPECT_DOUBLE_EQ(s.Zoom(), CViewState::MinZoom);
    s.ActualSize();
    EXPECT_FALSE(s.Fitted());
    EXPECT_DOUBLE_EQ(s.Zoom(), 1);
    s.Pan(50, 0, 400, 300, 200, 100);
    s.FitToWindow();
    ExpectPlaced(s.Place(400, 300, 200, 150), 0, 0, 200, 150);
}

TEST(ViewState, PanningMovesEveryPaneToTheSamePlaceOfItsPicture)
{
    CViewState s;
    s.ActualSize();
    // A drag in a 200 × 100 pane over a 400 × 300 picture: 100 pixels to the left
    // shows a quarter of the width further right.
    s.Pan(-100, 0, 400, 300, 200, 100);
    EXPECT_DOUBLE_EQ(s.CentreX(), 0.75);
    ExpectPlaced(s.Place(400, 300, 200, 100), -200, -100, 400, 300);
    // A pane with a picture twice as large shows the same place of its picture.
    const PlacedPicture other = s.Place(800, 600, 200, 100);
    // The pane's middle is at 100, so (100 - X) / 800 = 0.75 puts the left edge at -500.
    EXPECT_DOUBLE_EQ((100 - other.X) / other.Width, 0.75);
    // The view never leaves the picture.
    s.Pan(-10000, -10000, 400, 300, 200, 100);
    // The clamp stops where the picture's far edges meet the pane's: 200 - 400 = -200 and 100 -
    // 300 = -200.
    ExpectPlaced(s.Place(400, 300, 200, 100), -200, -200, 400, 300);
    // A picture smaller than its pane does not move.
    CViewState fitted;
    fitted.Pan(30, 30, 400, 300, 200, 150);
    EXPECT_DOUBLE_EQ(fitted.CentreX(), 0.5);
}

TEST(ViewState, TheMiddleTurnsWithThePicture)
{
    CViewState s;
    s.ActualSize();
    s.Pan(100, 50, 400, 300, 200, 100);  // towards the upper left corner
    // Here x is 0.5 - 100/400 = 0.25 and y is 0.5 - 50/300 = 1/3, so the clockwise turn gives
    // (2/3, 0.25).
    const double x = s.CentreX(), y = s.CentreY();
    s.TurnClockwise();
    EXPECT_DOUBLE_EQ(s.CentreX(), 1 - y);
    EXPECT_DOUBLE_EQ(s.CentreY(), x);
    s.TurnCounterClockwise();
    EXPECT_DOUBLE_EQ(s.CentreX(), x);
    EXPECT_DOUBLE_EQ(s.CentreY(), y);
    EXPECT_EQ(s.QuarterTurns(), 0);
    s.TurnCounterClockwise();
    // Turns are counted modulo four: one step back from 0 gives 3, not -1.
    EXPECT_EQ(s.QuarterTurns(), 3);
}

}  // namespace
}  // namespace pell::viewer
