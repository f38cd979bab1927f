/*
 * Turns a grey character crop into clean ink cropped to its bounds, and measures and compares such
 * ink images. Extraction strips dark edge lines, picks a threshold, labels the connected pieces
 * and drops those that touch the border. The other functions take ink in that form (8-bit, 0 =
 * ink) and count its pieces and holes, turn it, or score two images by overlap or by correlating
 * blurred shapes. Nothing is kept between calls.
 */
#include "outside/ocr/Glyph.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace pell {

namespace {

// Grey level below which half of the pixels lie: the paper of a character crop.
int MedianLevel(const cv::Mat& grey)
{
    int histogram[256] = {};
    for (int y = 0; y < grey.rows; ++y) {
        const unsigned char* p = grey.ptr<unsigned char>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++histogram[p[x]];
    }
    // Halving with a strict test gives the middle value: of 5 pixels, half is 2, and the level
    // that brings the third is returned. Only an empty image falls through to 255.
    const int half = int(grey.total() / 2);
    int seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[level];
        if (seen > half)
            return level;
    }
    return 255;
}

// True when nearly all of `line` is much darker than the paper: the black or half
// black margin that a quarter turn uncovers, not ink.
bool IsDarkMargin(const cv::Mat& line, int paper)
{
    // The limit follows the paper: with paper at 200, pixels below 150 are dark, and a line of 20
    // pixels needs 16 of them.
    const int dark = cv::countNonZero(line < 0.75 * paper);
    return dark * 10 >= int(line.total()) * 8;
}

// The part of a crop inside the dark margins along its edges. Each quarter turn of a
// crop adds a dark row and a dark column; left in, they would set the ink level of a
// faint glyph (everything but the margin would look like paper).
cv::Rect InsideDarkMargins(const cv::Mat& grey)
{
    constexpr int kMostMarginLines = 3;
    const int paper = MedianLevel(grey);
    // The sides shrink one after another and each test sees only what is left, so rows are judged
    // without the columns already cut. At most three lines go per side, and cutting stops at a
    // width or height of 2.
    cv::Rect r(0, 0, grey.cols, grey.rows);
    for (int i = 0; i < kMostMarginLines && r.width > 2 && IsDarkMargin(grey(r).col(0), paper); ++i)
        r = cv::Rect(r.x + 1, r.y, r.width - 1, r.height);
    for (int i = 0; i < kMostMarginLines && r.width > 2 && IsDarkMargin(grey(r).col(r.width - 1), paper); ++i)
        r.width -= 1;
    for (int i = 0; i < kMostMarginLines && r.height > 2 && IsDarkMargin(grey(r).row(0), paper); ++i)
        r = cv::Rect(r.x, r.y + 1, r.width, r.height - 1);
    for (int i = 0; i < kMostMarginLines && r.height > 2 && IsDarkMargin(grey(r).row(r.height - 1), paper); ++i)
        r.height -= 1;
    return r;
}

// The glyph of a crop without dark margins.
Glyph ExtractGlyphInside(const cv::Mat& grey)
{
    Glyph glyph;

    cv::Mat dark;  // 255 where ink
    // Only Otsu's level is wanted here; the mask is written again below. With greys from 40 to 240
    // the final level is at most 140.
    const double level = cv::threshold(grey, dark, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    // A flat image (no contrast) holds no character.
    double lo = 0, hi = 0;
    cv::minMaxLoc(grey, &lo, &hi);
    if (hi - lo < 32)
        return glyph;
    // Bilinear margins of a turned image are half black; keep them out of the ink.
    cv::threshold(grey, dark, std::min(level, (lo + hi) / 2.0), 255, cv::THRESH_BINARY_INV);

    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(dark, labels, stats, centroids, 8, CV_32S);
    // Label 0 is the paper, so it stays false and the loops start at 1.
    std::vector<bool> keep(count, false);
    bool any = false;
    for (int i = 1; i < count; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        // A component's box ends one past its last pixel: in a crop 20 wide, x 15 with w 5 reaches
        // 20 and so touches the right border.
        keep[i] = x > 0 && y > 0 && x + w < grey.cols && y + h < grey.rows;
        any = any || keep[i];
    }
    if (!any)
        std::fill(keep.begin() + 1, keep.end(), true);

    cv::Mat ink(grey.size(), CV_8UC1, cv::Scalar(255));
    // The bounds start inverted, so the first kept pixel sets all four; x1 still at -1 after the
    // loop means nothing was kept.
    int x0 = grey.cols, y0 = grey.rows, x1 = -1, y1 = -1;
    for (int y = 0; y < grey.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        unsigned char* o = ink.ptr<unsigned char>(y);
        for (int x = 0; x < grey.cols; ++x) {
            if (l[x] > 0 && !keep[l[x]]) {
                ++glyph.inkLeftOut;
            } else if (l[x] > 0) {
                ++glyph.inkKept;
                o[x] = 0;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return glyph;
    glyph.box = cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    glyph.ink = ink(glyph.box).clone();
    return glyph;
}

}  // namespace

// The box found inside the margins is shifted back into the coordinates of the image passed in. An
// empty result is shifted too, so look at the ink, not the box position, to see whether a glyph
// was found.
Glyph ExtractGlyph(const cv::Mat& grey)
{
    if (grey.type() != CV_8UC1 || grey.empty())
        return {};
    const cv::Rect inside = InsideDarkMargins(grey);
    Glyph glyph = ExtractGlyphInside(grey(inside));
    glyph.box.x += inside.x;
    glyph.box.y += inside.y;
    return glyph;
}

GlyphTopology TopologyOf(const cv::Mat& ink)
{
    GlyphTopology topology;
    if (ink.empty() || ink.type() != CV_8UC1)
        return topology;
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink < 128, labels, stats, centroids, 8, CV_32S);
    int total = 0;
    for (int i = 1; i < count; ++i)
        total += stats.at<int>(i, cv::CC_STAT_AREA);
    int largest = 0;
    for (int i = 1; i < count; ++i) {
        // Of 200 ink pixels, a piece of 10 counts and one of 9 is a speck.
        topology.pieces += stats.at<int>(i, cv::CC_STAT_AREA) * 20 >= total;
        if (largest == 0 || stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = i;
    }
    topology.largestShare = largest > 0 ? double(stats.at<int>(largest, cv::CC_STAT_AREA)) / total : 0.0;
    for (int i = 1; i < count; ++i) {
        if (i == largest || stats.at<int>(i, cv::CC_STAT_AREA) * 20 < total)
            continue;
        // The bottom is exclusive, so a piece that ends in the row just before the main one starts
        // lies above it; one shared row clears the flag for good.
        const int top = stats.at<int>(i, cv::CC_STAT_TOP), bottom = top + stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int mainTop = stats.at<int>(largest, cv::CC_STAT_TOP);
        const int mainBottom = mainTop + stats.at<int>(largest, cv::CC_STAT_HEIGHT);
        topology.othersAboveOrBelow = topology.othersAboveOrBelow && (bottom <= mainTop || top >= mainBottom);
    }

    // Paper framed by one pixel more of paper: the outer paper is one component
    // (the first met, at the corner), every other one is a hole.
    cv::Mat paper;
    // Ink cropped to its bounds reaches the edges and can cut the outer paper apart; the border
    // joins it again, so corners do not count as holes. Paper connects through sides only (4)
    // because ink connects through corners (8); otherwise a hole would leak out between two
    // diagonal ink pixels.
    cv::copyMakeBorder(ink >= 128, paper, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(255));
    const int regions = cv::connectedComponentsWithStats(paper, labels, stats, centroids, 4, CV_32S);
    constexpr int kSmallestHole = 2;
    for (int i = 2; i < regions; ++i)
        topology.holes += stats.at<int>(i, cv::CC_STAT_AREA) >= kSmallestHole;
    return topology;
}

cv::Mat TurnGlyph(const cv::Mat& ink, int quarterTurns)
{
    cv::Mat out;
    // Negative counts work too: -1 % 4 is -1, and adding 4 gives 3, one turn counterclockwise.
    switch (((quarterTurns % 4) + 4) % 4) {
    case 1: cv::rotate(ink, out, cv::ROTATE_90_CLOCKWISE); break;
    case 2: cv::rotate(ink, out, cv::ROTATE_180); break;
    case 3: cv::rotate(ink, out, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: out = ink.clone(); break;
    }
    return out;
}

double GlyphSimilarity(const cv::Mat& a, const cv::Mat& b)
{
    if (a.empty() || b.empty())
        return 0.0;
    cv::Mat scaled;
    // Proportions are not kept: a wide bar stretched to a tall one can match it, so compare sizes
    // first where that matters.
    cv::resize(b, scaled, a.size(), 0, 0, cv::INTER_AREA);
    int both = 0, either = 0;
    for (int y = 0; y < a.rows; ++y) {
        const unsigned char* pa = a.ptr<unsigned char>(y);
        const unsigned char* pb = scaled.ptr<unsigned char>(y);
        for (int x = 0; x < a.cols; ++x) {
            const bool ia = pa[x] < 128, ib = pb[x] < 128;
            both += ia && ib;
            either += ia || ib;
        }
    }
    return either == 0 ? 0.0 : double(both) / either;
}

namespace {

cv::Mat SoftenedField(const cv::Mat& ink, cv::Size side)
{
    cv::Mat field(side, CV_32FC1, cv::Scalar(0));
    // Two pixels stay free on each side for the blur. Ink 10 wide and 20 high in a field of 32
    // scales by 1.4 to 14 by 28 and lands at (9, 2).
    const double scale = std::min(double(side.width - 4) / ink.cols, double(side.height - 4) / ink.rows);
    // A very thin shape could round to zero pixels, which resize rejects: 1 by 60 in a field of 32
    // would be 0 wide.
    const cv::Size size(std::clamp(int(ink.cols * scale + 0.5), 1, side.width),
                        std::clamp(int(ink.rows * scale + 0.5), 1, side.height));
    cv::Mat scaled;
    cv::resize(ink, scaled, size, 0, 0, cv::INTER_AREA);
    cv::Mat inkAmount;
    scaled.convertTo(inkAmount, CV_32FC1, -1.0 / 255.0, 1.0);
    inkAmount.copyTo(field(cv::Rect((side.width - size.width) / 2, (side.height - size.height) / 2, size.width, size.height)));
    cv::GaussianBlur(field, field, cv::Size(0, 0), 1.2);
    return field;
}

}  // namespace

ShapeField ShapeFieldOf(const cv::Mat& ink, cv::Size field)
{
    ShapeField shape;
    // The margin takes 4 from each side length, so a field of 4 or less would leave no positive
    // scale.
    if (ink.empty() || field.width < 8 || field.height < 8)
        return shape;
    shape.values = SoftenedField(ink, field);
    // With the mean removed, the dot product is a correlation that can go negative; raw ink
    // amounts would never score below zero.
    shape.values -= cv::mean(shape.values)[0];
    // Paper alone leaves rounding residue, not a shape.
    constexpr double kFlat = 1e-3;
    shape.norm = cv::norm(shape.values);
    if (shape.norm < kFlat)
        shape.norm = 0.0;
    return shape;
}

double ShapeSimilarity(const ShapeField& a, const ShapeField& b)
{
    // Flat shapes would divide by zero, and values of different sizes cannot be multiplied; both
    // count as no likeness.
    if (a.norm <= 0 || b.norm <= 0 || a.values.size() != b.values.size())
        return 0.0;
    return a.values.dot(b.values) / (a.norm * b.norm);
}

double ShapeSimilarity(const cv::Mat& a, const cv::Mat& b, cv::Size field)
{
    return ShapeSimilarity(ShapeFieldOf(a, field), ShapeFieldOf(b, field));
}

cv::Size WordShapeField(const cv::Mat& ink)
{
    constexpr int kWidestField = 8 * kShapeSide;
    if (ink.empty() || ink.cols <= ink.rows)
        return {kShapeSide, kShapeSide};
    // Ink 60 by 20 gets a field of 96 by 32; 300 by 20 would ask for 480 and is capped at 256.
    return {std::min(kWidestField, int(double(kShapeSide) * ink.cols / ink.rows + 0.5)), kShapeSide};
}

}  // namespace pell
