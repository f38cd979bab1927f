// The burst run driven by scripted tracker sequences, as the tracker reports a page
// that is laid down, lies still, is taken and is replaced.

#include "capture/burst/BurstRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace pell {
namespace {

TEST(BurstStep, StableCountDecidesTheReaction)
{
    const struct {
        int stableCount;
        BurstStep step;
    } cases[] = {
        {0, {0, BurstStatus::Detecting, false}},     {1, {1, BurstStatus::Detecting, false}},
        {11, {11, BurstStatus::Detecting, false}},   {12, {12, BurstStatus::Capturing, true}},
        {13, {0, BurstStatus::ChangePaper, false}},  {400, {0, BurstStatus::ChangePaper, false}},
        {-1, {0, BurstStatus::Detecting, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BurstStepFor(c.stableCount), c.step) << c.stableCount;
}

TEST(BurstRun, NumberBoxKeepsSixDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"99", "99"}, {"999999", "999999"}, {"1000000", "999999"}, {"1234567", "999999"},
        {"0000012", "0000012"}, {"", ""}, {"12a", "12a"},
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(LimitedPictureCount(typed), shown) << typed;
}

// Feeds the counts and returns the reactions (a stopped or paused run gives none).
std::vector<std::optional<BurstStep>> Feed(CBurstRun& run, const std::vector<int>& counts)
{
    std::vector<std::optional<BurstStep>> steps;
    for (int c : counts)
        steps.push_back(run.OnTrackerResult(c));
    return steps;
}

int Snaps(const std::vector<std::optional<BurstStep>>& steps)
{
    int n = 0;
    for (const auto& s : steps)
        n += s && s->snap ? 1 : 0;
    return n;
}

TEST(BurstRun, EachStillPageIsTakenOnceUntilItMoves)
{
    CBurstRun run;
    run.Start();
    // The first page climbs to 12, is taken, then lies there; it is lifted (no
    // document, count 0) and the second page is laid down and lies still.
    std::vector<int> counts;
    for (int c = 1; c <= 16; ++c)
        counts.push_back(c);
    counts.push_back(0);
    for (int c = 0; c <= 12; ++c)
        counts.push_back(c);
    const auto steps = Feed(run, counts);
    ASSERT_EQ(steps.size(), counts.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(steps[i]) << i;
        const int c = counts[i];
        EXPECT_EQ(steps[i]->snap, c == kBurstStableCount) << i;
        EXPECT_EQ(steps[i]->progress, c > kBurstStableCount ? 0 : c) << i;
        EXPECT_EQ(steps[i]->status, c > kBurstStableCount    ? BurstStatus::ChangePaper
                                    : c == kBurstStableCount ? BurstStatus::Capturing
                                                             : BurstStatus::Detecting)
            << i;
    }
    EXPECT_EQ(Snaps(steps), 2);
}

TEST(BurstRun, PauseDuringDetectingTakesNothingUntilContinue)
{
    CBurstRun run;
    run.Start();
    EXPECT_EQ(Snaps(Feed(run, {1, 2, 3, 4, 5})), 0);
    EXPECT_EQ(run.TogglePause(), BurstState::Paused);
    // A result already on its way when the pause came is not acted on.
    const auto paused = Feed(run, {6, 12});
    EXPECT_FALSE(paused[0]);
    EXPECT_FALSE(paused[1]);
    EXPECT_EQ(run.TogglePause(), BurstState::Running);
    // The tracker counts on from where it paused.
    EXPECT_EQ(Snaps(Feed(run, {6, 7, 8, 9, 10, 11, 12, 13})), 1);
}

TEST(BurstRun, StoppedRunReactsToNothingAndHandsOverItsFiles)
{
    CBurstRun run;
    EXPECT_FALSE(run.OnTrackerResult(12)) << "not started";
    EXPECT_EQ(run.TogglePause(), BurstState::Stopped);
    run.Start();
    EXPECT_EQ(run.OnSaved("/s/IMG_0001.tif"), 1);
    EXPECT_EQ(run.OnSaved("/s/IMG_0002.tif"), 2);
    run.TogglePause();
    EXPECT_EQ(run.Stop(), (std::vector<std::string>{"/s/IMG_0001.tif", "/s/IMG_0002.tif"}));
    EXPECT_EQ(run.State(), BurstState::Stopped);
    EXPECT_FALSE(run.OnTrackerResult(12));
    EXPECT_EQ(run.Count(), 0);
    // A new run starts with an empty list.
    run.OnSaved("/s/late.tif");
    run.Start();
    EXPECT_TRUE(run.Files().empty());
    EXPECT_TRUE(run.OnTrackerResult(12)->snap);
}

}  // namespace
}  // namespace pell
