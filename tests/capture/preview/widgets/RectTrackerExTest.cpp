#include "capture/preview/widgets/AdjustSkewRect.h"
#include "capture/preview/widgets/RectTrackerEx.h"

#include <gtest/gtest.h>

#include <vector>

namespace pell {
namespace {

struct EventLog : IEventListener {
    int OnEvent(int eventId, void*, void*) override
    {
        events.push_back(eventId);
        return 1;
    }
    std::vector<int> events;
};

TEST(RectTrackerEx, SendsOneChangeEventPerChangedFrameAndStoresIt)
{
    IntRect stored{100, 100, 200, 180};
    CRectTrackerEx frame(stored);
    frame.SetBounds(0, 0, 400, 300);
    EventLog log;
    frame.AddListener(&log);

    frame.OnMouseDown(150, 140);  // a press and release without a move
    frame.OnMouseUp(150, 140);
    EXPECT_TRUE(log.events.empty());

    frame.OnMouseDown(150, 140);  // a move over several steps is one change
    frame.OnMouseMove(160, 145);
    frame.OnMouseMove(170, 150);
    frame.OnMouseUp(170, 150);
    EXPECT_EQ(log.events, std::vector<int>{CROP_EVENT_CHANGED});
    EXPECT_EQ(stored, (IntRect{120, 110, 220, 190}));

    frame.OnMouseUp(0, 0);  // a release without a press commits nothing again
    EXPECT_EQ(log.events.size(), 1u);

    frame.OnMouseDown(10, 10);  // a new frame drawn outside
    frame.OnMouseUp(60, 50);
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(stored, (IntRect{10, 10, 60, 50}));
}

TEST(AdjustSkewRect, KeepsACopyOfTheTrackerResult)
{
    CAdjustSkewRect skew;
    EXPECT_EQ(skew.GetRect().found, 0);
    EXPECT_EQ(skew.GetRect().points[0].x, -1);
    AreaDetectResult r;
    r.found = 1;
    r.count = 1;
    r.points[0] = {5, 6};
    EXPECT_EQ(skew.OnEvent(AREA_EVENT_BOXES, &r, nullptr), 1);
    r.points[0] = {7, 8};  // the tracker's record changes with its next cycle
    EXPECT_EQ(skew.GetRect().points[0], (ImagePoint{5, 6}));
    EXPECT_EQ(skew.OnEvent(CROP_EVENT_CHANGED, &r, nullptr), 1);  // other events change nothing
    EXPECT_EQ(skew.GetRect().points[0], (ImagePoint{5, 6}));
}

}  // namespace
}  // namespace pell
