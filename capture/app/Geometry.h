#pragma once
// Rectangles and sizes in whole pixels, as the settings files store them; a header of
// its own so the parts that only pass rectangles around need not know the whole
// application context.

namespace pell {

// A rectangle given by its edges, as stored in the settings files.
struct IntRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const IntRect&) const = default;
};

// A control's place on its window: left, top, width and height.
struct WidgetRect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    int Right() const { return X + W; }
    int Bottom() const { return Y + H; }
    bool operator==(const WidgetRect&) const = default;
};

struct IntSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const IntSize&) const = default;
};

}  // namespace pell
