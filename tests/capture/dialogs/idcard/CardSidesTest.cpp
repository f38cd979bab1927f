// Both sides of a card on one picture, and the two-sided sequence that leads to it.

#include "capture/dialogs/idcard/CardSides.h"

#include "tests/platform/picture/PictureFixtures.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using test::PixelAt;

// One colour throughout, so a pixel's colour alone tells which side it came from.
CPicture Plain(int width, int height, Bgr colour)
{
    CPicture p(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.SetPixelColor(x, y, colour);
    return p;
}

// Exact comparison, without a tolerance: composing must not alter colours.
bool Same(Bgr a, Bgr b)
{
    return a.b == b.b && a.g == b.g && a.r == b.r;
}

const Bgr kFront{30, 40, 200};
const Bgr kBack{200, 90, 20};
const Bgr kWhite{255, 255, 255};

TEST(ComposeFrontAboveBack, FrontOnTopLeftAlignedWhiteWhereASideIsNarrower)
{
    // In the last case, 61 × 23 over 40 × 37, the result is 61 × 60, and rows 23 to 59 are white
    // from column 40 on.
    const struct {
        int frontWidth, frontHeight, backWidth, backHeight;
    } cases[] = {{80, 50, 80, 50}, {90, 50, 80, 50}, {80, 50, 90, 50}, {61, 23, 40, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frontWidth << "×" << c.frontHeight << " over " << c.backWidth << "×"
                                        << c.backHeight);
        const CPicture out =
            ComposeFrontAboveBack(Plain(c.frontWidth, c.frontHeight, kFront), Plain(c.backWidth, c.backHeight, kBack));
        const int width = std::max(c.frontWidth, c.backWidth);
        ASSERT_EQ(out.GetWidth(), width);
        ASSERT_EQ(out.GetHeight(), c.frontHeight + c.backHeight);
        ASSERT_EQ(out.GetBpp(), 24);
        // Rows counted from the top: the front first, then the back.
        for (int y = 0; y < out.GetHeight(); ++y)
            for (int x = 0; x < width; ++x) {
                const bool inFront = y < c.frontHeight && x < c.frontWidth;
                const bool inBack = y >= c.frontHeight && x < c.backWidth;
                const Bgr expected = inFront ? kFront : inBack ? kBack : kWhite;
                ASSERT_TRUE(Same(PixelAt(out, x, y), expected)) << x << "," << y;
            }
    }
}

TEST(ComposeFrontAboveBack, GreyAndTwoLevelSidesBecomeColour)
{
    CPicture grey = Plain(20, 10, kFront);
    ASSERT_TRUE(grey.GrayScale());
    CPicture bw = Plain(20, 10, kWhite);
    ASSERT_TRUE(bw.Threshold(128));
    const CPicture out = ComposeFrontAboveBack(grey, bw);
    ASSERT_EQ(out.GetBpp(), 24);
    EXPECT_EQ(out.GetHeight(), 20);
    // The front is 10 rows high, so row 15 is the sixth row of the back.
    EXPECT_TRUE(Same(PixelAt(out, 5, 15), kWhite));
    const Bgr g = PixelAt(out, 5, 5);
    // Equal channels show that the front stayed grey although the result has 24 bits. Grey is a
    // blend of 30, 40 and 200, so it must lie below the red of 200.
    EXPECT_TRUE(g.b == g.g && g.g == g.r && g.r < 200);
    // A missing front gives an invalid picture, not one with the back alone.
    EXPECT_FALSE(ComposeFrontAboveBack(CPicture(), bw).IsValid());
}

TEST(TwoSidedSequence, FrontThenBackGiveOnePicture)
{
    // Each side takes three steps: Press names the side wanted, TakeExpectedFrame claims the frame
    // that arrives, and OnSide hands over the finished picture.
    CTwoSidedSequence s;
    EXPECT_FALSE(s.Active());
    EXPECT_FALSE(s.TakeExpectedFrame()) << "no press, no frame of ours";
    EXPECT_EQ(s.Press(), CardSide::Front);
    EXPECT_TRUE(s.Active());
    ASSERT_TRUE(s.TakeExpectedFrame());
    // One press claims one frame; a further frame does not belong to the sequence.
    EXPECT_FALSE(s.TakeExpectedFrame());
    // The front alone yields nothing; it is kept until the back arrives.
    EXPECT_FALSE(s.OnSide(Plain(8, 5, kFront)));
    EXPECT_EQ(s.SidesTaken(), 1);
    EXPECT_EQ(s.Press(), CardSide::Back);
    ASSERT_TRUE(s.TakeExpectedFrame());
    const std::optional<CPicture> both = s.OnSide(Plain(8, 5, kBack));
    ASSERT_TRUE(both);
    // Two sides of 5 rows each.
    EXPECT_EQ(both->GetHeight(), 10);
    EXPECT_TRUE(Same(PixelAt(*both, 0, 0), kFront));
    EXPECT_FALSE(s.Active());
    // The next press starts a new pair.
    EXPECT_EQ(s.Press(), CardSide::Front);
}

TEST(TwoSidedSequence, CancelAfterTheFrontLeavesNothingToWrite)
{
    CTwoSidedSequence s;
    s.Press();
    s.TakeExpectedFrame();
    s.OnSide(Plain(8, 5, kFront));
    // This press asks for the back, so one frame is outstanding when the sequence is cancelled.
    s.Press();
    // Given up while the back's frame is on its way: the frame is still ours, but
    // nothing comes of it.
    s.Cancel();
    EXPECT_FALSE(s.Active());
    // The claim survives the cancel, so the late frame can still be told apart from one the
    // sequence did not ask for.
    ASSERT_TRUE(s.TakeExpectedFrame());
    EXPECT_FALSE(s.OnSide(Plain(8, 5, kBack)));
    // The front already taken is dropped too, which is why the next press starts with the front
    // again.
    EXPECT_EQ(s.SidesTaken(), 0);
    EXPECT_EQ(s.Press(), CardSide::Front);
}

TEST(TwoSidedSequence, SideThatDidNotComeIsAskedForAgain)
{
    CTwoSidedSequence s;
    s.Press();
    s.TakeExpectedFrame();
    // A failure gives up only the side being waited for. Failing on the front asks for the front
    // again; failing on the back, further down, keeps the stored front, so the last OnSide still
    // completes the pair.
    s.SideFailed();
    EXPECT_EQ(s.Press(), CardSide::Front);
    s.TakeExpectedFrame();
    s.OnSide(Plain(8, 5, kFront));
    EXPECT_EQ(s.Press(), CardSide::Back);
    s.TakeExpectedFrame();
    s.SideFailed();
    EXPECT_EQ(s.Press(), CardSide::Back);
    s.TakeExpectedFrame();
    EXPECT_TRUE(s.OnSide(Plain(8, 5, kBack)));
}

}  // namespace
}  // namespace pell
