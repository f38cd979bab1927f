/*
 * Checks the geometry of the card: where each item lies on a background of a given size, which
 * items belong to which side, and where the dialog and its fields go on the screen. Item positions
 * are fixed in millimetres, converted at 96 dpi and then stretched by the scale that the
 * background's size gives.
 */
#include "cardtool/core/CardLayout.h"

#include <gtest/gtest.h>

namespace pell::cardtool {
namespace {

TEST(CardLayout, LayoutOnAn856By540BackgroundIsTenPixelsPerMillimetre)
{
    // The card is 85.6 × 54 mm, or about 323.53 × 204.09 pixels at 96 dpi. The name's left edge at
    // 16 mm becomes 60.47 pixels, times 856 / 323.53 gives 160.
    const CCardScale scale(856, 540);
    const struct {
        CardItem item;
        double x, y, w, h;
    } cases[] = {
        {CardItem::Name, 160, 77, 100, 40},     {CardItem::Portrait, 540, 20, 270, 360},
        {CardItem::Address, 160, 275, 350, 80}, {CardItem::IdNumber, 300, 445, 400, 40},
        {CardItem::Validity, 340, 455, 400, 40},
    };
    for (const auto& c : cases) {
        const RectF r = scale.ItemRect(c.item);
        EXPECT_NEAR(r.x, c.x, 0.05) << int(c.item);
        EXPECT_NEAR(r.y, c.y, 0.05) << int(c.item);
        EXPECT_NEAR(r.width, c.w, 0.05) << int(c.item);
        EXPECT_NEAR(r.height, c.h, 0.05) << int(c.item);
    }
}

TEST(CardLayout, ScaleComesFromTheFrontBackground)
{
    const CCardScale screen(323, 204);  // a background of the card area's own size
    EXPECT_NEAR(screen.Sx(), 323 / 323.5275590551181, 1e-12);
    EXPECT_NEAR(screen.Sy(), 204 / 204.0944881889764, 1e-12);
    const RectF name = screen.ItemRect(CardItem::Name);
    // About 60.47 × 0.9984 = 60.37: the result is not rounded to whole pixels.
    EXPECT_NEAR(name.x, 16 * 96 / 25.4 * screen.Sx(), 1e-9);
}

TEST(CardLayout, SidesPaintTheirOwnFieldsInOrder)
{
    const auto front = TextItems(true);
    // Front and back are indexed or read at their ends next, so a wrong count has to stop the
    // test.
    ASSERT_EQ(front.size(), 8u);
    EXPECT_EQ(front.front(), CardItem::Name);
    EXPECT_EQ(front.back(), CardItem::IdNumber);
    for (CardItem item : front)
        EXPECT_TRUE(IsFrontItem(item));
    const auto back = TextItems(false);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], CardItem::Authority);
    EXPECT_EQ(back[1], CardItem::Validity);
    EXPECT_FALSE(IsFrontItem(CardItem::Validity));
}

TEST(CardLayout, FieldEditorsAndDialogPlacement)
{
    const PixelRect address = ScreenFieldRect(CardItem::Address);
    EXPECT_EQ(address.left, 56);
    EXPECT_EQ(address.bottom, 158);
    EXPECT_TRUE(IsMultiLineField(CardItem::Address));
    EXPECT_FALSE(IsMultiLineField(CardItem::Name));
    const PixelRect placed = DialogPlacement(1920, 1080);
    // Integer division: left is 1597 / 2 = 798 and top 876 / 2 = 438. The 22 extra pixels extend
    // the bottom to 664 without shifting the centring.
    EXPECT_EQ(placed.left, (1920 - 323) / 2);
    EXPECT_EQ(placed.top, (1080 - 204) / 2);
    EXPECT_EQ(placed.right - placed.left, 323);
    EXPECT_EQ(placed.bottom - placed.top, 204 + 22);
}

}  // namespace
}  // namespace pell::cardtool
