/*
 * Drives the detector's entry points on generated desks and checks the results held between calls.
 * A test chooses single or multiple crop and perhaps a search rectangle, runs
 * CaculateBoxesFromImage on a stored frame, then reads the count, boxes and preview size. Those
 * results belong to the latest calculation: a new frame replaces them and a refused one clears
 * them. The fixture resets the library around each test, so no test may rely on settings made by
 * another.
 */
#include "outside/detector/CropMutiRect.h"

#include "tests/outside/detector/DetectorFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pell {
namespace {

using test::DeskWithSheets;
using test::MeanCornerDistance;
using test::StoredFrame;
using test::TopDownCorners;
using test::TurnedRectangle;

class DetectorEntryPoints : public test::DetectorLibraryTest {
protected:
    // Three sheets of clearly different sizes on a 641 × 481 desk (odd width).
    const cv::Size size{641, 481};
    // The areas are 66000, 24000 and 8800 square pixels, so the order by size is clear, and it is
    // also the order of this list. Tests use the index of a sheet as the index of its box.
    const std::vector<test::ScreenCorners> sheets{
        TurnedRectangle({170, 200}, 220, 300, 12),   // largest
        TurnedRectangle({450, 130}, 200, 120, -18),  // middle
        TurnedRectangle({480, 370}, 110, 80, 25),    // smallest
    };
};

TEST_F(DetectorEntryPoints, NothingBeforeTheFirstCalculation)
{
    EXPECT_EQ(GetBoxesCount(0), 0);
    EXPECT_EQ(PreviewSize(), cv::Size(0, 0));
    // -1 is no possible result, so the zeros below must have been written by the call.
    int w = -1, h = -1;
    EXPECT_EQ(GetDesImage(0, &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Null outputs are accepted: a caller may leave out the sizes and still gets 1.
    EXPECT_EQ(GetPreviewSize(0, nullptr, nullptr), 1);
}

TEST_F(DetectorEntryPoints, MultiCropReportsEveryDocumentLargestFirst)
{
    const StoredFrame frame(DeskWithSheets(size, sheets));
    IsMultiCrop(0, 1);
    ASSERT_EQ(CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3), 1);
    ASSERT_EQ(GetBoxesCount(0), 3);
    // In the order of the sheets; positive is counter-clockwise on screen, as in TurnedRectangle.
    const double angles[] = {12, -18, 25};
    for (int i = 0; i < 3; ++i) {
        const CropDocumentBox box = GetBoxesAt(0, i);
        // The box's corners are bottom-up, so they are turned to top-down before they are
        // compared. The comparison goes corner by corner, so their order counts as well.
        EXPECT_LT(MeanCornerDistance(TopDownCorners(box, frame.height), sheets[size_t(i)]), 2.0) << "box " << i;
        EXPECT_NEAR(box.angle, angles[i], 1.0) << "box " << i;
        EXPECT_GT(box.data[0], 500) << "score of box " << i;
    }
    EXPECT_GT(GetBoxesAt(0, 0).data[1], GetBoxesAt(0, 1).data[1]);
    EXPECT_EQ(PreviewSize(), cv::Size(641, 481));
}

TEST_F(DetectorEntryPoints, SingleCropReportsTheLargestDocument)
{
    const StoredFrame frame(DeskWithSheets(size, sheets));
    IsMultiCrop(0, 0);
    CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
    ASSERT_EQ(GetBoxesCount(0), 1);
    EXPECT_LT(MeanCornerDistance(TopDownCorners(GetBoxesAt(0, 0), frame.height), sheets[0]), 2.0);
}

TEST_F(DetectorEntryPoints, EffectRectLimitsTheSearch)
{
    const StoredFrame frame(DeskWithSheets(size, sheets));
    IsMultiCrop(0, 1);
    struct Case {
        CropEffectRect rect;
        int expected;
        const char* what;
    };
    // The rectangle is left, top, right, bottom and counts y from the top, unlike the corners of a
    // box: the middle sheet, centred at y 130, is found between 0 and 240. The largest sheet ends
    // near x 309, left of the edge at 330, so it is not counted in either quarter.
    const Case cases[] = {
        {{0, 0, 0, 0}, 3, "all zero: whole frame"},
        {{330, 0, 641, 240}, 1, "top right quarter: the middle sheet"},
        {{330, 240, 641, 481}, 1, "bottom right quarter: the smallest sheet"},
        {{700, 500, 900, 600}, 0, "outside the frame"},
        {{400, 300, 300, 200}, 0, "right of left"},
    };
    for (const Case& c : cases) {
        SetEffectRect(0, c.rect);
        CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
        EXPECT_EQ(GetBoxesCount(0), c.expected) << c.what;
    }
    // Set again because the last case used a rectangle in which nothing is found.
    SetEffectRect(0, {330, 240, 641, 481});
    CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
    ASSERT_EQ(GetBoxesCount(0), 1);
    // Boxes stay in whole-frame coordinates.
    EXPECT_LT(MeanCornerDistance(TopDownCorners(GetBoxesAt(0, 0), frame.height), sheets[2]), 2.0);
}

TEST_F(DetectorEntryPoints, FrameIsLeftUntouchedAndResultsRepeat)
{
    // Both widths need padding: 641 pixels take 1923 bytes in rows of 1924, and 1282 take 3846 in
    // rows of 3848.
    for (const cv::Size frameSize : {cv::Size(641, 481), cv::Size(1282, 962)}) {
        cv::Mat desk = DeskWithSheets(size, sheets);
        cv::resize(desk, desk, frameSize);
        const StoredFrame frame(desk);
        // A full copy taken before the first run, so a write anywhere in the caller's frame shows
        // up, padding included.
        const std::vector<uint8_t> before = frame.pixels;
        IsMultiCrop(0, 1);
        std::vector<CropDocumentBox> first;
        for (int run = 0; run < 3; ++run) {
            CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
            ASSERT_EQ(GetBoxesCount(0), 3);
            for (int i = 0; i < 3; ++i) {
                const CropDocumentBox box = GetBoxesAt(0, i);
                // The first run supplies the reference; the next two must match it byte for byte,
                // with no tolerance for the angle or the other values.
                if (run == 0)
                    first.push_back(box);
                else
                    EXPECT_EQ(std::memcmp(&box, &first[size_t(i)], sizeof box), 0) << "run " << run << " box " << i;
            }
        }
        EXPECT_EQ(frame.pixels, before) << frameSize;
    }
}

TEST_F(DetectorEntryPoints, BoxesLastUntilTheNextCalculation)
{
    const StoredFrame frame(DeskWithSheets(size, sheets));
    IsMultiCrop(0, 1);
    CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
    const CropDocumentBox first = GetBoxesAt(0, 1);
    // Reading a box does not use it up: the same index gives the same bytes again.
    const CropDocumentBox again = GetBoxesAt(0, 1);
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);

    // An empty desk of another size replaces them.
    const StoredFrame empty(DeskWithSheets({320, 241}, {}));
    // The return value tells that the frame was processed, not that something was found: an empty
    // desk gives 1 with a count of 0.
    EXPECT_EQ(CaculateBoxesFromImage(0, empty.pixels.data(), empty.width, empty.height, 3), 1);
    EXPECT_EQ(GetBoxesCount(0), 0);
    EXPECT_EQ(PreviewSize(), cv::Size(320, 241));
}

TEST_F(DetectorEntryPoints, InvalidInputClearsTheBoxes)
{
    const StoredFrame frame(DeskWithSheets(size, sheets));
    IsMultiCrop(0, 1);
    struct Case {
        const uint8_t* pixels;
        int width, height, bytesPerPixel;
        const char* what;
    };
    const Case cases[] = {
        {nullptr, 641, 481, 3, "null pixels"},
        {frame.pixels.data(), 0, 481, 3, "zero width"},
        {frame.pixels.data(), 641, -5, 3, "negative height"},
        {frame.pixels.data(), 641, 481, 2, "two bytes per pixel"},
    };
    for (const Case& c : cases) {
        // Three boxes are put in place before each refused call, otherwise the zero count
        // afterwards would prove nothing.
        ASSERT_EQ(CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3), 1);
        ASSERT_EQ(GetBoxesCount(0), 3);
        EXPECT_EQ(CaculateBoxesFromImage(0, c.pixels, c.width, c.height, c.bytesPerPixel), 0) << c.what;
        EXPECT_EQ(GetBoxesCount(0), 0) << c.what;
        EXPECT_EQ(PreviewSize(), cv::Size(0, 0)) << c.what;
    }
    // After the last refused call there are no boxes, so even index 0 is out of range. Each such
    // index must give a zeroed box.
    for (int index : {-1, 0, 3, 1000}) {
        const CropDocumentBox box = GetBoxesAt(0, index);
        EXPECT_EQ(box.corners[0].x, 0);
        EXPECT_EQ(box.corners[1].x, 0);
        EXPECT_EQ(box.angle, 0.0f);
    }
}

TEST_F(DetectorEntryPoints, AcceptsGreyAndFourByteFrames)
{
    const cv::Mat desk = DeskWithSheets(size, {sheets[0]});
    for (const int bytes : {1, 4}) {
        cv::Mat converted;
        cv::cvtColor(desk, converted, bytes == 1 ? cv::COLOR_BGR2GRAY : cv::COLOR_BGR2BGRA);
        // For 641 pixels a grey row takes 644 bytes with padding; a four-byte row takes 2564 and
        // needs none.
        const int rowBytes = PaddedRowBytes(size.width, bytes * 8);
        std::vector<uint8_t> stored(size_t(rowBytes) * size.height);
        cv::Mat rows(size.height, size.width, converted.type(), stored.data(), size_t(rowBytes));
        cv::flip(converted, rows, 0);
        ASSERT_EQ(CaculateBoxesFromImage(0, stored.data(), size.width, size.height, bytes), 1);
        ASSERT_EQ(GetBoxesCount(0), 1) << bytes << " bytes per pixel";
        EXPECT_LT(MeanCornerDistance(TopDownCorners(GetBoxesAt(0, 0), size.height), sheets[0]), 2.0);
    }
}

TEST_F(DetectorEntryPoints, RejectsShapesThatAreNoDocuments)
{
    cv::Mat desk(size, CV_8UC3, cv::Scalar(60, 62, 64));
    // A disc, a thin strip, an L-shaped (not convex) sheet and a speck.
    cv::circle(desk, {160, 160}, 90, cv::Scalar(240, 240, 240), cv::FILLED, cv::LINE_AA);
    cv::rectangle(desk, cv::Rect(330, 40, 280, 12), cv::Scalar(240, 240, 240), cv::FILLED);
    // This bar ends at y 230, where the next one starts, so the two join into a single L.
    cv::rectangle(desk, cv::Rect(330, 150, 250, 80), cv::Scalar(240, 240, 240), cv::FILLED);
    cv::rectangle(desk, cv::Rect(330, 230, 80, 200), cv::Scalar(240, 240, 240), cv::FILLED);
    cv::rectangle(desk, cv::Rect(100, 400, 20, 15), cv::Scalar(240, 240, 240), cv::FILLED);
    const StoredFrame frame(desk);
    // With multiple crop on, each accepted shape would raise the count, so 0 means that every one
    // of them was rejected.
    IsMultiCrop(0, 1);
    CaculateBoxesFromImage(0, frame.pixels.data(), frame.width, frame.height, 3);
    EXPECT_EQ(GetBoxesCount(0), 0);
}

}  // namespace
}  // namespace pell
