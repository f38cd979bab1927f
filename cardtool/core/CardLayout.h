#pragma once
// Geometry of the card as the tool shows and exports it: the printed layout in
// millimetres of the 85.6 × 54 mm card, its scaling to the background pictures, and
// the on-screen rectangles of the field editors in the 323 × 204 card area.

#include <array>
#include <span>

namespace pell::cardtool {

enum class CardItem {
    Name,
    Sex,
    Nation,
    BirthYear,
    BirthMonth,
    BirthDay,
    Address,
    IdNumber,
    Portrait,
    Authority,
    Validity,
};

struct RectF {
    double x = 0, y = 0, width = 0, height = 0;
};

// Client pixels, right and bottom exclusive.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// 85.6 × 54 mm at 96 DPI.
inline constexpr double kScreenCardWidth = 85.6 * 96.0 / 25.4;
inline constexpr double kScreenCardHeight = 54.0 * 96.0 / 25.4;
// The dialog's card area.
inline constexpr int kCardAreaWidth = 323;
inline constexpr int kCardAreaHeight = 204;
inline constexpr int kButtonRowHeight = 22;

bool IsFrontItem(CardItem item);
// The item's place on the card in millimetres from the top-left corner.
RectF LayoutMm(CardItem item);

// Text items of a side in painting and export order (the portrait is not a text).
std::span<const CardItem> TextItems(bool front);

// Background pixels per screen pixel, taken from the front background's size and
// used for both sides.
class CCardScale {
public:
    CCardScale(int backgroundWidth, int backgroundHeight);
    double Sx() const { return sx_; }
    double Sy() const { return sy_; }
    // A layout rectangle in background pixels.
    RectF ToBackground(const RectF& mm) const;
    RectF ItemRect(CardItem item) const { return ToBackground(LayoutMm(item)); }

private:
    double sx_ = 1, sy_ = 1;
};

// The field editor's rectangle in the card area (not defined for the portrait).
PixelRect ScreenFieldRect(CardItem item);
// The editor of this item spans several lines (the address).
bool IsMultiLineField(CardItem item);

// Where the dialog goes on a screen of the given size: centred, card area plus buttons.
PixelRect DialogPlacement(int screenWidth, int screenHeight);

}  // namespace pell::cardtool
