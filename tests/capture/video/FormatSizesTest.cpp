/*
 * Checks which positions in a list of size names belong to one compression, and how subtype names
 * map to video types.
 */
#include "capture/video/FormatSizes.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(FormatSizes, PositionsOfTheSizesOneCompressionOffers)
{
    // MJPG to 2592 × 1944, YUYV to 1280 × 960, then a configured custom size.
    const std::vector<std::string> names{"640*480", "1600*1200", "2592*1944", "1280*960", "2048*1536"};
    const std::vector<VideoFormatInfo> formats{{VIDEO_TYPE_MJPG, 640, 480},  {VIDEO_TYPE_MJPG, 1600, 1200},
                                               {VIDEO_TYPE_MJPG, 2592, 1944}, {VIDEO_TYPE_YUY2, 640, 480},
                                               {VIDEO_TYPE_YUY2, 1280, 960}};
    struct Case {
        int videoType;
        std::vector<int> indexes;
    };
    // The formats never mention 2048*1536, so index 4 appears for both compressions. YUY2 adds
    // 640*480 at 0 and 1280*960 at 3; type 0 filters nothing.
    for (const Case& c : {Case{VIDEO_TYPE_MJPG, {0, 1, 2, 4}}, Case{VIDEO_TYPE_YUY2, {0, 3, 4}},
                          Case{0, {0, 1, 2, 3, 4}}}) {
        EXPECT_EQ(ResolutionIndexesOfType(names, formats, c.videoType), c.indexes) << c.videoType;
    }
    EXPECT_EQ(VideoTypeOfSubtype("MJPG"), VIDEO_TYPE_MJPG);
    EXPECT_EQ(VideoTypeOfSubtype("YUY2"), VIDEO_TYPE_YUY2);
    EXPECT_EQ(VideoTypeOfSubtype("YUV"), 0);
}

}  // namespace
}  // namespace pell
