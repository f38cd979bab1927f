/*
 * Checks the table of control rectangles for the two settings pages without creating a widget.
 * Each page's list from PageControls is tested against the page bounds, then pair by pair for
 * overlaps and group membership. A separate test covers the place the size label takes when the
 * display-mode button is not shown.
 */
#include "capture/dialogs/settings/SettingsPageLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace pell {
namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: one whose
// Right() is 50 may stand beside one whose X is 50.
bool Overlap(const WidgetRect& a, const WidgetRect& b)
{
    return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

// Edges may coincide here: a control that fills its group exactly still counts as inside.
bool Inside(const WidgetRect& inner, const WidgetRect& outer)
{
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

class PageTable : public testing::TestWithParam<SettingsPage> {};

TEST_P(PageTable, ControlsStayOnThePageAndApart)
{
    const auto controls = PageControls(GetParam());
    std::set<int> ids;
    for (const PageControl& c : controls) {
        EXPECT_TRUE(ids.insert(c.Id).second) << "twice: " << c.Id;
        EXPECT_GE(c.Rect.X, 0) << c.Id;
        EXPECT_LE(c.Rect.Right(), 215) << c.Id;
        EXPECT_GT(c.Rect.W, 0) << c.Id;
        EXPECT_LE(c.Rect.Bottom(), PageHeight(GetParam())) << c.Id;
    }
    // No two controls overlap, except the picture-size and DPI combos that take
    // turns in one place; every control lies in at most one group, inside it.
    for (const PageControl& a : controls) {
        // Groups are skipped as the first of a pair, since they are meant to contain other
        // controls.
        if (a.Kind == PageControlKind::Group)
            continue;
        int groups = 0;
        for (const PageControl& b : controls) {
            if (b.Kind == PageControlKind::Group) {
                if (Overlap(a.Rect, b.Rect)) {
                    ++groups;
                    EXPECT_TRUE(Inside(a.Rect, b.Rect)) << a.Id << " crosses group " << b.Id;
                }
                continue;
            }
            if (&a == &b)
                continue;
            // Comparing sets makes the test independent of order, as the loops visit the pair both
            // ways round.
            const bool turns = std::set<int>{a.Id, b.Id} == std::set<int>{gen::ResolutionCombo, gen::DpiCombo};
            if (!turns) {
                EXPECT_FALSE(Overlap(a.Rect, b.Rect)) << a.Id << " and " << b.Id;
            }
        }
        EXPECT_LE(groups, 1) << a.Id;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTable, testing::Values(SettingsPage::General, SettingsPage::Advance));

TEST(SettingsPageLayout, SizeLabelTakesTheButtonsPlaceWithTheDeviceLabelsWidth)
{
    const WidgetRect device = FindPageControl(SettingsPage::General, gen::DeviceLabel)->Rect;
    const WidgetRect button = FindPageControl(SettingsPage::General, gen::ShowModeButton)->Rect;
    const WidgetRect moved = SizeLabelWithoutButton();
    EXPECT_EQ(moved.X, device.X);
    EXPECT_EQ(moved.W, device.W);
    // Middles are compared, not tops, so the two heights may differ.
    EXPECT_EQ(moved.Y + moved.H / 2, button.Y + button.H / 2);
    EXPECT_FALSE(FindPageControl(SettingsPage::Advance, gen::DeviceLabel));
}

}  // namespace
}  // namespace pell
