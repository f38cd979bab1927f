#pragma once
// The ink of one character image, cleaned for recognition.

#include <opencv2/core.hpp>

namespace pell {

struct Glyph {
    cv::Mat ink;  // 8-bit, 0 = ink, 255 = paper, cropped to the ink; empty when none
    cv::Rect box; // where the ink lies in the original image
    int inkKept = 0;     // pixels of ink in `ink`
    int inkLeftOut = 0;  // pixels of ink left out because it touches the border
};

// Binarises a grey character image (dark ink on light paper) and keeps the ink that
// does not touch the image border: borders carry the edges of neighbouring characters
// and of the character's own strokes that run out of the crop. The dark margins that
// turning a crop leaves along its edges are set aside first. When all ink touches the
// border it is kept.
Glyph ExtractGlyph(const cv::Mat& grey);

// The pieces and holes of a glyph image. Pieces are 8-connected ink, leaving out
// specks of less than a twentieth of the ink: 1 for "h", 2 for "=" or "i", 3 for "ä".
// Holes are paper enclosed by ink, of at least two pixels: 1 for "A" or "e", 2 for "B".
struct GlyphTopology {
    int pieces = 0;
    int holes = 0;
    double largestShare = 0.0;  // share of the ink in the largest piece (1 for one piece)
    bool othersAboveOrBelow = true;  // every other piece lies above or below the largest (a dot, an accent)
};
GlyphTopology TopologyOf(const cv::Mat& ink);

// Quarter turns clockwise of a glyph image (0…3).
cv::Mat TurnGlyph(const cv::Mat& ink, int quarterTurns);

// Share of agreeing ink between two glyph images after scaling `b` to the size of `a`:
// |ink a ∩ ink b| / |ink a ∪ ink b|, 0…1.
double GlyphSimilarity(const cv::Mat& a, const cv::Mat& b);

// Likeness of two glyph shapes, -1…1: both are scaled into the same field (a square
// of kShapeSide unless given; keeping their proportions), softened and correlated.
// Tolerant of font differences, sensitive to turns.
constexpr int kShapeSide = 32;
double ShapeSimilarity(const cv::Mat& a, const cv::Mat& b, cv::Size field = {kShapeSide, kShapeSide});

// A glyph shape prepared once for many comparisons in one field: softened, its mean
// taken out. Comparing two prepared shapes gives the same likeness as above.
struct ShapeField {
    cv::Mat values;     // CV_32FC1 of the field's size; empty when the glyph has none
    double norm = 0.0;  // 0 when the shape is flat
};
ShapeField ShapeFieldOf(const cv::Mat& ink, cv::Size field = {kShapeSide, kShapeSide});
double ShapeSimilarity(const ShapeField& a, const ShapeField& b);

// The field in which to compare a glyph of several letters side by side: as high as
// the square, as wide as the glyph's proportions ask (up to eight squares).
cv::Size WordShapeField(const cv::Mat& ink);

}  // namespace pell
