/*
 * Holds one table with two sets of coordinates for the card items: millimetres for the exported
 * picture and pixels for the editors on screen. The lookup functions read a row through Place,
 * while CCardScale converts millimetres to background pixels.
 */
#include "cardtool/core/CardLayout.h"

namespace pell::cardtool {
namespace {

struct ItemPlace {
    CardItem item;
    bool front;
    // Given as x, y, width, height, unlike the screen rectangle, which is left, top, right,
    // bottom.
    RectF mm;
    PixelRect screen;
};

// Rows must stay in the order of CardItem, since Place uses the enum value as index: Portrait is 8
// and so takes the ninth row.
constexpr std::array<ItemPlace, 11> kItems = {{
    {CardItem::Name, true, {16, 7.7, 10, 4}, {56, 28, 94, 43}},
    {CardItem::Sex, true, {16, 14.3, 4, 4}, {56, 52, 71, 68}},
    {CardItem::Nation, true, {35, 14.3, 4, 4}, {128, 52, 143, 68}},
    {CardItem::BirthYear, true, {16, 21, 10, 4}, {56, 77, 94, 92}},
    {CardItem::BirthMonth, true, {30, 21, 5, 4}, {109, 77, 128, 92}},
    {CardItem::BirthDay, true, {38, 21, 5, 4}, {139, 77, 158, 92}},
    {CardItem::Address, true, {16, 27.5, 35, 8}, {56, 102, 188, 158}},
    {CardItem::IdNumber, true, {30, 44.5, 40, 4}, {113, 166, 264, 181}},
    {CardItem::Portrait, true, {54, 2, 27, 36}, {}},
    {CardItem::Authority, false, {34, 38.5, 40, 4}, {128, 144, 279, 159}},
    {CardItem::Validity, false, {34, 45.5, 40, 4}, {128, 171, 279, 187}},
}};

constexpr std::array<CardItem, 8> kFrontText = {CardItem::Name,       CardItem::Sex,      CardItem::Nation,
                                                CardItem::BirthYear,  CardItem::BirthMonth, CardItem::BirthDay,
                                                CardItem::Address,    CardItem::IdNumber};
constexpr std::array<CardItem, 2> kBackText = {CardItem::Authority, CardItem::Validity};

const ItemPlace& Place(CardItem item) { return kItems[static_cast<size_t>(item)]; }

}  // namespace

bool IsFrontItem(CardItem item) { return Place(item).front; }
RectF LayoutMm(CardItem item) { return Place(item).mm; }
PixelRect ScreenFieldRect(CardItem item) { return Place(item).screen; }
bool IsMultiLineField(CardItem item) { return item == CardItem::Address; }

std::span<const CardItem> TextItems(bool front)
{
    if (front)
        return kFrontText;
    return kBackText;
}

// The card is about 323.5 screen pixels wide, so a background of 647 pixels gives a factor of
// about 2.
CCardScale::CCardScale(int backgroundWidth, int backgroundHeight)
    : sx_(backgroundWidth / kScreenCardWidth), sy_(backgroundHeight / kScreenCardHeight)
{
}

// With a factor of 2, x = 16 mm becomes 16 × 3.78 × 2, about 121 pixels.
RectF CCardScale::ToBackground(const RectF& mm) const
{
    constexpr double kPixelsPerMm = 96.0 / 25.4;
    return {mm.x * kPixelsPerMm * sx_, mm.y * kPixelsPerMm * sy_, mm.width * kPixelsPerMm * sx_,
            mm.height * kPixelsPerMm * sy_};
}

// Only the card area is centred; the button row is added below it. On 1920 × 1080 this gives left
// 798, top 438, right 1121 and bottom 664.
PixelRect DialogPlacement(int screenWidth, int screenHeight)
{
    const int left = (screenWidth - kCardAreaWidth) / 2;
    const int top = (screenHeight - kCardAreaHeight) / 2;
    return {left, top, left + kCardAreaWidth, top + kCardAreaHeight + kButtonRowHeight};
}

}  // namespace pell::cardtool
