/*
 * Drives the KESTRA_ functions as a calling program would: a test paints a Picture, hands its rows
 * over through Set, and checks the status codes, the orientation and the PaperItem records that
 * come back. The recogniser behind them is scripted, so its answers and call counts are known in
 * advance. Neither side uses a handle, so state carries over between calls; the fixture therefore
 * resets the script before a test and uninitialises the API after it.
 */
#include "analysis/PellOCR_Win32.h"
#include "tests/analysis/support/ScriptedRecogniser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pell {
namespace {

// Rows top first, padded to 4 bytes, of a light page with dark blocks.
struct Picture {
    int width, height, channels;
    std::vector<unsigned char> rows;
};

Picture MakePicture(int width, int height, int channels, const std::vector<cv::Rect>& marks)
{
    Picture p{width, height, channels, {}};
    // Rounds the row length up to a multiple of 4: 121 pixels of 3 channels take 363 bytes and get
    // a step of 364.
    const int step = (width * channels + 3) / 4 * 4;
    p.rows.assign(size_t(step) * height, 0x5A);  // padding bytes must not be read as pixels
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool ink = false;
            // contains() leaves out the right and bottom edges, so the mark {20, 30, 20, 20}
            // darkens x 20 to 39 and y 30 to 49.
            for (const cv::Rect& m : marks)
                ink = ink || m.contains({x, y});
            // The colour channels share one value, so their order does not matter; a fourth
            // channel is opaque alpha.
            for (int c = 0; c < channels; ++c)
                p.rows[size_t(y) * step + size_t(x) * channels + c] = (c == 3) ? 255 : (ink ? 15 : 240);
        }
    }
    return p;
}

int32_t Set(const Picture& p)
{
    // Tests also pass temporaries, whose rows are freed when the statement ends, so later calls
    // work only if nothing still points into them.
    return KESTRA_SetImage(p.width, p.height, 8, p.channels, p.rows.data());
}

class KestraApi : public testing::Test {
protected:
    void SetUp() override { test::ResetRecogniser(); }
    // Runs after a failed ASSERT too, so an initialised engine does not reach the next test.
    void TearDown() override { KESTRA_UnInitialize(); }
};

TEST_F(KestraApi, StatusOrderBeforeInitialisation)
{
    // Forces the uninitialised state whatever ran earlier in the process; the status is left
    // unchecked because there may be nothing to undo.
    KESTRA_UnInitialize();
    const Picture page = MakePicture(33, 20, 3, {});
    EXPECT_EQ(KESTRA_SetImage(33, 20, 8, 3, nullptr), KESTRA_STATUS_NO_IMAGE);  // pixels checked first
    EXPECT_EQ(Set(page), KESTRA_STATUS_NOT_INITIALISED);
    // 5 is neither a turn (0 to 3) nor the -1 for no result, so finding it unchanged shows that
    // the refused call wrote nothing.
    int orientation = 5;
    EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), KESTRA_STATUS_NOT_INITIALISED);
    EXPECT_EQ(orientation, 5);
    EXPECT_EQ(KESTRA_Recognize(), KESTRA_STATUS_NOT_INITIALISED);

    ASSERT_EQ(KESTRA_Initialize(), KESTRA_STATUS_OK);
    EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), KESTRA_STATUS_NO_IMAGE);
    EXPECT_EQ(KESTRA_Recognize(), KESTRA_STATUS_NO_IMAGE);
    EXPECT_EQ(KESTRA_SetImage(33, 20, 8, 3, nullptr), KESTRA_STATUS_NO_IMAGE);
}

TEST_F(KestraApi, UnusablePicturesAreRefusedAndNothingIsHeld)
{
    ASSERT_EQ(KESTRA_Initialize(), 0);
    // The last two cases below describe more than these 64 bytes, so they have to be refused
    // before the pixels are read.
    const unsigned char pixels[64] = {};
    struct Case {
        int width, height, depth, channels;
    };
    const Case cases[] = {{0, 4, 8, 3}, {4, -1, 8, 3}, {4, 4, 16, 1}, {4, 4, 8, 2}, {4, 4, 8, 5}, {1 << 30, 1 << 30, 8, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(KESTRA_SetImage(c.width, c.height, c.depth, c.channels, pixels), KESTRA_STATUS_NO_IMAGE);
        int orientation = 0;
        // The engine is initialised here, so this status can only mean that the refused picture
        // was not kept.
        EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), KESTRA_STATUS_NO_IMAGE);
    }
}

TEST_F(KestraApi, BlankPageHasNoOrientationAndOneEmptyItem)
{
    ASSERT_EQ(KESTRA_Initialize(), 0);
    ASSERT_EQ(Set(MakePicture(121, 90, 3, {{40, 40, 10, 10}})), 0);  // a mark below 18 x 18 only
    int orientation = 0;
    EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), KESTRA_STATUS_NO_ORIENTATION);
    // Unlike the uninitialised call, this failure does write the output: -1 replaces the 0.
    EXPECT_EQ(orientation, -1);

    ASSERT_EQ(Set(MakePicture(121, 90, 1, {})), 0);
    ASSERT_EQ(KESTRA_Recognize(), 0);
    // Room for two items, so a count of 1 must come from the call and not from the array size.
    std::vector<PaperItem> items(2);
    int count = -1;
    ASSERT_EQ(KESTRA_OutPutPaperItem(2, items.data(), &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(items[0].kind, KESTRA_ITEM_TEXT);
    EXPECT_EQ(items[0].left, 0);
    EXPECT_EQ(items[0].top, 0);
    EXPECT_EQ(items[0].right, 0);
    EXPECT_EQ(items[0].bottom, 0);
    EXPECT_EQ(items[0].charCount, 0);
    // Neither the small mark nor the blank page was passed to the engine.
    EXPECT_TRUE(test::RecogCalls().empty());
}

TEST_F(KestraApi, RecognizeTwiceDiscardsTheResults)
{
    ASSERT_EQ(KESTRA_Initialize(), 0);
    ASSERT_EQ(Set(MakePicture(121, 90, 3, {{20, 30, 20, 20}})), 0);
    EXPECT_EQ(KESTRA_Recognize(), KESTRA_STATUS_OK);
    // The second call also empties the result list, which is why the fetch below succeeds with a
    // count of 0.
    EXPECT_EQ(KESTRA_Recognize(), KESTRA_STATUS_ALREADY_RECOGNISED);
    PaperItem item;
    int count = -1;
    EXPECT_EQ(KESTRA_OutPutPaperItem(1, &item, &count), 0);
    EXPECT_EQ(count, 0);
    // A new picture makes recognition possible again.
    ASSERT_EQ(Set(MakePicture(121, 90, 3, {{20, 30, 20, 20}})), 0);
    EXPECT_EQ(KESTRA_Recognize(), KESTRA_STATUS_OK);
}

TEST_F(KestraApi, SmallItemArrayIsRefusedWithoutWriting)
{
    ASSERT_EQ(KESTRA_Initialize(), 0);
    ASSERT_EQ(Set(MakePicture(121, 90, 3, {{20, 30, 20, 20}})), 0);
    ASSERT_EQ(KESTRA_Recognize(), 0);
    // A marker value: both refusals must leave it as it is.
    int count = 77;
    EXPECT_EQ(KESTRA_OutPutPaperItem(0, nullptr, &count), KESTRA_STATUS_ARRAY_TOO_SMALL);
    EXPECT_EQ(count, 77);
    PaperItem item;
    // A null array is refused even when the stated capacity of 5 would be enough.
    EXPECT_EQ(KESTRA_OutPutPaperItem(5, nullptr, &count), KESTRA_STATUS_ARRAY_TOO_SMALL);
    // The refusals did not use up the results, so a large enough array still receives them.
    EXPECT_EQ(KESTRA_OutPutPaperItem(1, &item, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(KestraApi, ItemsCarryTheEngineRecordsInReadingOrder)
{
    ASSERT_EQ(KESTRA_Initialize(), 0);
    test::ScriptConfidences({0.75f, 0.5f, 0.25f});
    // Odd width, 3 channels: 103 × 3 = 309 bytes per row, padded to 312. Two lines; the
    // lower line is further left so the component order differs from reading order.
    const Picture page = MakePicture(103, 80, 3, {{60, 10, 12, 14}, {80, 10, 12, 14}, {10, 50, 12, 14}});
    ASSERT_EQ(Set(page), 0);
    ASSERT_EQ(KESTRA_Recognize(), 0);
    PaperItem item;
    int count = 0;
    ASSERT_EQ(KESTRA_OutPutPaperItem(1, &item, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(item.kind, KESTRA_ITEM_TEXT);
    // The item box is the union of the three marks, with right and bottom one past the ink: 80 +
    // 12 = 92 and 50 + 14 = 64. Left comes from the lower line, top from the upper one.
    EXPECT_EQ(item.left, 10);
    EXPECT_EQ(item.top, 10);
    EXPECT_EQ(item.right, 92);
    EXPECT_EQ(item.bottom, 64);
    ASSERT_EQ(item.charCount, 3);

    const auto& calls = test::RecogCalls();
    ASSERT_EQ(calls.size(), 3u);
    // Reading order: the upper line (x 60, then 80) before the lower one (x 10).
    for (int i = 0; i < 3; ++i) {
        // Each 12 x 14 mark gains one pixel on every side.
        EXPECT_EQ(cv::Size(calls[i].width, calls[i].height), cv::Size(14, 16));
        // The script answers 'A' plus the call index, so matching codes show that characters are
        // stored in the order they were recognised.
        EXPECT_EQ(item.text[i], uint16_t('A' + i));
        EXPECT_EQ(item.chars[i].code, uint16_t('A' + i));
        EXPECT_EQ(item.chars[i].engine[0], 0xAB);  // the engine's own bytes pass through
        EXPECT_EQ(item.chars[i].engine[29], 0xAB);
    }
    EXPECT_FLOAT_EQ(item.chars[0].confidence, 0.75f);
    EXPECT_FLOAT_EQ(item.chars[2].confidence, 0.25f);
    EXPECT_EQ(item.text[3], 0);
    EXPECT_EQ(item.text[999], 0);
    // Each crop is the padded box: light frame, dark inside, no padding bytes.
    for (const auto& call : calls) {
        // Paper is 240 and ink 15, while a row padding byte (0x5A = 90) would fail both limits.
        // Row 8, column 7 is the middle of the 14 x 16 crop.
        EXPECT_GT(call.image.at<unsigned char>(0, 0), 200);
        EXPECT_LT(call.image.at<unsigned char>(8, 7), 30);
    }
}

TEST_F(KestraApi, OrientationOfAFourChannelPictureAndEngineLifetime)
{
    ASSERT_EQ(KESTRA_Initialize(), 0);
    EXPECT_EQ(test::RecogStartCount(), 1);
    // The reset also zeroes the start and end counters, so the start count has to be checked
    // before it. Only call 2, the third turn of the one component, scores above 0, which gives
    // orientation 2.
    test::ResetRecogniser([](const cv::Mat&, int call) { return test::ScriptedAnswer{'x', call == 2 ? 0.9f : 0.0f}; });
    ASSERT_EQ(Set(MakePicture(61, 50, 4, {{20, 15, 25, 25}})), 0);
    int orientation = 0;
    EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), 0);
    EXPECT_EQ(orientation, 2);
    // Orientation leaves any results alone and can be asked again.
    EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), 0);
    // Ends the engine once; the count is read before TearDown uninitialises again.
    EXPECT_EQ(KESTRA_UnInitialize(), 0);
    EXPECT_EQ(test::RecogEndCount(), 1);
    EXPECT_EQ(KESTRA_GetImageOrientation(&orientation), KESTRA_STATUS_NOT_INITIALISED);
}

}  // namespace
}  // namespace pell
