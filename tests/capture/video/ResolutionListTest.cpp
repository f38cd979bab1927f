/*
 * Checks how the sizes a camera offers and the user's custom sizes are merged into one resolution
 * list. Each table row feeds BuildResolutionList and compares the names, the default index, the
 * best native size, the largest area and the pending custom sizes. A separate test looks up the
 * current entry in a finished list. Native sizes come first in device order and custom sizes
 * follow, so the indices depend on that order.
 */
#include "capture/video/ResolutionList.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

struct ListCase {
    const char* name;
    std::vector<VideoFormatInfo> offered;
    std::vector<IntSize> custom;
    bool customEnabled;
    std::vector<std::string> names;
    // Index of the largest native size; custom sizes do not move it. An area tie keeps the earlier
    // entry, and an empty list gives 0.
    int defaultIndex;
    int bestWidth, bestHeight;
    // Counts enabled custom sizes as well, unlike bestWidth and bestHeight: with 1600*1200 native
    // and 2048*1536 custom, the best size stays 1600*1200 while maxArea is 3145728.
    int maxArea;
    // Custom sizes the camera does not offer itself. They are collected even when the custom
    // switch is off and they are missing from the names.
    std::vector<IntSize> pending;
};

class ResolutionListBuild : public ::testing::TestWithParam<ListCase> {};

TEST_P(ResolutionListBuild, Table)
{
    const ListCase& c = GetParam();
    const ResolutionList list = BuildResolutionList(c.offered, c.custom, c.customEnabled);
    EXPECT_EQ(list.Names(), c.names);
    EXPECT_EQ(list.defaultIndex, c.defaultIndex);
    EXPECT_EQ(list.bestWidth, c.bestWidth);
    EXPECT_EQ(list.bestHeight, c.bestHeight);
    EXPECT_EQ(list.maxArea, c.maxArea);
    EXPECT_EQ(list.pendingCustom, c.pending);
}

constexpr int M = VIDEO_TYPE_MJPG;
constexpr int Y = VIDEO_TYPE_YUY2;

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionListBuild,
    ::testing::Values(
        ListCase{"DuplicateSkipped", {{M, 640, 480}, {M, 640, 480}, {M, 1600, 1200}}, {}, false,
                 {"640*480", "1600*1200"}, 1, 1600, 1200, 1600 * 1200, {}},
        ListCase{"SameSizeInTwoCompressionsOnce", {{M, 1280, 720}, {Y, 1280, 720}, {Y, 640, 480}}, {}, false,
                 {"1280*720", "640*480"}, 0, 1280, 720, 1280 * 720, {}},
        ListCase{"AreaTieKeepsEarlier", {{M, 1200, 800}, {M, 800, 1200}}, {}, false, {"1200*800", "800*1200"}, 0, 1200,
                 800, 960000, {}},
        ListCase{"ZeroSizesSkipped", {{M, 0, 480}, {M, 640, 0}, {M, 320, 240}}, {}, false, {"320*240"}, 0, 320, 240,
                 76800, {}},
        ListCase{"OfferedCustomSizeIsNotPending", {{M, 640, 480}, {M, 1600, 1200}}, {{2048, 1536}, {640, 480}}, true,
                 {"640*480", "1600*1200", "2048*1536"}, 1, 1600, 1200, 2048 * 1536, {{2048, 1536}}},
        ListCase{"CustomSwitchOffKeepsListButPending", {{M, 640, 480}}, {{2048, 1536}}, false, {"640*480"}, 0, 640, 480,
                 640 * 480, {{2048, 1536}}},
        ListCase{"CustomDuplicatesAppendedAsGiven", {{M, 640, 480}}, {{800, 600}, {800, 600}}, true,
                 {"640*480", "800*600", "800*600"}, 0, 640, 480, 800 * 600, {{800, 600}, {800, 600}}},
        ListCase{"NoCamera", {}, {}, false, {}, 0, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResolutionList, CurrentIndexIsTheDeliveredSizeElseTheDefault)
{
    const ResolutionList list =
        BuildResolutionList({{M, 640, 480}, {M, 2592, 1944}, {M, 1600, 1200}}, {{1024, 768}}, true);
    EXPECT_EQ(CurrentResolutionIndex(list, 1600, 1200), 2);
    // The custom size is appended after the three native ones, so it gets index 3.
    EXPECT_EQ(CurrentResolutionIndex(list, 1024, 768), 3);
    EXPECT_EQ(CurrentResolutionIndex(list, 1280, 720), 1);  // not listed: the largest native size
    EXPECT_TRUE(list.IsPendingCustom(1024, 768));
    EXPECT_FALSE(list.IsPendingCustom(640, 480));
}

}  // namespace
}  // namespace pell
