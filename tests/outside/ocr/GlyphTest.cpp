#include "outside/ocr/Glyph.h"
#include "outside/ocr/TurnConfusables.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

TEST(ExtractGlyph, LeavesOutBlackMarginsAndEdgeFragments)
{
    // A turned crop: black column on the left, black row at the bottom, a half-grey
    // line beside them, a neighbour's fragment at the right edge, the glyph inside.
    cv::Mat crop(31, 27, CV_8UC1, cv::Scalar(230));
    crop.col(0).setTo(0);
    crop.row(30).setTo(0);
    crop.col(1).setTo(120);
    crop(cv::Rect(24, 5, 3, 6)).setTo(10);
    crop(cv::Rect(6, 7, 12, 15)).setTo(20);
    const Glyph glyph = ExtractGlyph(crop);
    EXPECT_EQ(glyph.box, cv::Rect(6, 7, 12, 15));
    ASSERT_EQ(glyph.ink.size(), cv::Size(12, 15));
    EXPECT_EQ(cv::countNonZero(glyph.ink), 0);
}

TEST(ExtractGlyph, FaintGlyphOfAThriceTurnedCrop)
{
    // Three quarter turns leave dark lines on three sides (one of them half black); a
    // faint glyph of thin strokes inside must still come out whole, not just its
    // darkest specks.
    cv::Mat crop(30, 28, CV_8UC1, cv::Scalar(205));
    crop.col(0).setTo(0);
    crop.col(1).setTo(100);
    crop.row(29).setTo(0);
    crop.row(0).setTo(0);
    crop(cv::Rect(6, 5, 2, 20)).setTo(150);   // left stroke
    crop(cv::Rect(6, 5, 16, 2)).setTo(150);   // top stroke
    crop(cv::Rect(20, 5, 2, 20)).setTo(150);  // right stroke
    crop(cv::Rect(12, 14, 3, 3)).setTo(120);  // a darker dot inside
    const Glyph glyph = ExtractGlyph(crop);
    EXPECT_EQ(glyph.box, cv::Rect(6, 5, 16, 20));
}

TEST(ExtractGlyph, KeepsInkThatOnlyTouchesTheBorderAndRejectsFlatImages)
{
    cv::Mat clipped(20, 21, CV_8UC1, cv::Scalar(240));
    clipped(cv::Rect(5, 10, 8, 10)).setTo(0);  // reaches the bottom edge
    EXPECT_EQ(ExtractGlyph(clipped).box, cv::Rect(5, 10, 8, 10));
    EXPECT_TRUE(ExtractGlyph(cv::Mat(20, 21, CV_8UC1, cv::Scalar(240))).ink.empty());
    EXPECT_TRUE(ExtractGlyph(cv::Mat(20, 21, CV_8UC1, cv::Scalar(20))).ink.empty());
    EXPECT_TRUE(ExtractGlyph(cv::Mat(20, 21, CV_8UC3)).ink.empty());
}

TEST(GlyphSimilarity, TurnedShapes)
{
    // An L is unlike itself turned; a ring is like itself turned.
    cv::Mat l(30, 20, CV_8UC1, cv::Scalar(255));
    l(cv::Rect(0, 0, 5, 30)).setTo(0);
    l(cv::Rect(0, 25, 20, 5)).setTo(0);
    cv::Mat ring(24, 24, CV_8UC1, cv::Scalar(0));
    ring(cv::Rect(5, 5, 14, 14)).setTo(255);
    EXPECT_LT(GlyphSimilarity(l, TurnGlyph(l, 2)), 0.5);
    EXPECT_GT(GlyphSimilarity(ring, TurnGlyph(ring, 1)), 0.95);
    EXPECT_GT(ShapeSimilarity(l, l), 0.99);
    EXPECT_LT(ShapeSimilarity(l, TurnGlyph(l, 2)), 0.5);
    EXPECT_EQ(TurnGlyph(l, 1).size(), cv::Size(30, 20));
    EXPECT_EQ(cv::countNonZero(TurnGlyph(l, 4) != l), 0);
    // A shape prepared once compares as the shape itself, in its own field only; a
    // flat shape (all paper) is like nothing.
    const ShapeField prepared = ShapeFieldOf(l);
    EXPECT_NEAR(ShapeSimilarity(prepared, ShapeFieldOf(TurnGlyph(l, 2))), ShapeSimilarity(l, TurnGlyph(l, 2)), 1e-9);
    EXPECT_EQ(ShapeSimilarity(prepared, ShapeFieldOf(l, cv::Size(64, 32))), 0.0);
    EXPECT_EQ(ShapeSimilarity(prepared, ShapeFieldOf(cv::Mat(20, 20, CV_8UC1, cv::Scalar(255)))), 0.0);
    EXPECT_EQ(ShapeSimilarity(prepared, ShapeFieldOf(cv::Mat())), 0.0);
}

TEST(GlyphTopology, PiecesAndHoles)
{
    const auto paper = [] { return cv::Mat(24, 20, CV_8UC1, cv::Scalar(255)); };
    // "h" on its side: a stem and a leg joined by an arch, one piece.
    cv::Mat turnedH = paper();
    turnedH(cv::Rect(2, 4, 16, 3)).setTo(0);
    turnedH(cv::Rect(2, 15, 10, 3)).setTo(0);
    turnedH(cv::Rect(9, 4, 3, 14)).setTo(0);
    cv::Mat equals = paper();
    equals(cv::Rect(2, 6, 16, 3)).setTo(0);
    equals(cv::Rect(2, 14, 16, 3)).setTo(0);
    // A bar with a speck beside it: the speck is no piece.
    cv::Mat speck = equals.clone();
    speck(cv::Rect(2, 14, 16, 3)).setTo(255);
    speck.at<unsigned char>(20, 18) = 0;
    cv::Mat ring = paper();
    cv::rectangle(ring, cv::Rect(3, 3, 14, 18), cv::Scalar(0), 3);
    cv::Mat eight = ring.clone();
    eight(cv::Rect(3, 11, 14, 2)).setTo(0);
    // Paper cut off from the outside only by the image's edge is no hole.
    cv::Mat cup = paper();
    cv::rectangle(cup, cv::Rect(0, 0, 20, 24), cv::Scalar(0), 3);
    cup(cv::Rect(6, 0, 8, 3)).setTo(255);
    cv::Mat pinhole = paper();
    pinhole(cv::Rect(3, 3, 14, 18)).setTo(0);
    pinhole.at<unsigned char>(12, 10) = 255;
    // An i: a dot above its stem, and the same dot beside the stem instead.
    cv::Mat dotted = paper();
    dotted(cv::Rect(8, 9, 4, 14)).setTo(0);
    dotted(cv::Rect(8, 2, 4, 4)).setTo(0);
    cv::Mat beside = paper();
    beside(cv::Rect(8, 9, 4, 14)).setTo(0);
    beside(cv::Rect(14, 12, 4, 4)).setTo(0);
    struct Case {
        const char* name;
        cv::Mat ink;
        int pieces, holes;
        double largestShare;  // share of the ink in the largest piece
        bool othersAboveOrBelow;
    };
    const Case cases[] = {
        {"a turned h", turnedH, 1, 0, 1.0, true},
        {"an equals sign", equals, 2, 0, 0.5, true},
        {"a bar and a speck", speck, 1, 0, 0.98, true},
        {"a ring", ring, 1, 1, 1.0, true},
        {"an eight", eight, 1, 2, 1.0, true},
        {"a cup open at the top", cup, 1, 0, 1.0, true},
        {"a one-pixel hole", pinhole, 1, 0, 1.0, true},
        {"an i", dotted, 2, 0, 0.78, true},
        {"a stem with a dot beside it", beside, 2, 0, 0.78, false},
    };
    for (const Case& c : cases) {
        const GlyphTopology topology = TopologyOf(c.ink);
        EXPECT_EQ(topology.pieces, c.pieces) << c.name;
        EXPECT_EQ(topology.holes, c.holes) << c.name;
        EXPECT_NEAR(topology.largestShare, c.largestShare, 0.02) << c.name;
        EXPECT_EQ(topology.othersAboveOrBelow, c.othersAboveOrBelow) << c.name;
    }
}

TEST(TurnConfusables, SymbolsThatReadAsSymbolsWhenTurned)
{
    for (char32_t c : std::u32string(U"osxzlnupdbq08一口田工"))
        EXPECT_TRUE(ReadsValidWhenTurned(c)) << uint32_t(c);
    for (char32_t c : std::u32string(U"KRGF国份知我"))
        EXPECT_FALSE(ReadsValidWhenTurned(c)) << uint32_t(c);
}

}  // namespace
}  // namespace pell
