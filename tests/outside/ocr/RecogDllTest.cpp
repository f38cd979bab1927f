// The OCR engine through its C entry points, with Tesseract and the reference fonts.

#include "outside/ocr/GlyphRenderer.h"
#include "outside/ocr/RecogDll.h"

#include <gtest/gtest.h>
#include <opencv2/core/types_c.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <filesystem>

namespace pell {
namespace {

bool HaveChineseData()
{
    // Only these two folders are searched; with the data installed elsewhere the tests are
    // skipped.
    for (const char* dir : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"}) {
        if (std::filesystem::exists(std::filesystem::path(dir) / "chi_sim.traineddata"))
            return true;
    }
    return false;
}

// A printed character: the glyph of a font other than the engine's references, on
// paper with a margin, turned `quarterTurns` clockwise.
cv::Mat Printed(uint32_t codePoint, int quarterTurns)
{
    CGlyphRenderer renderer({"WenQuanYi Zen Hei", "Liberation Serif"});
    const std::vector<cv::Mat>& shapes = renderer.Render(codePoint);
    // No font has the symbol; callers must check for the empty picture before using it.
    if (shapes.empty())
        return {};
    cv::Mat small;
    // INTER_AREA averages the pixels it merges, so stroke edges turn grey instead of breaking up.
    cv::resize(shapes.front(), small, cv::Size(), 0.6, 0.6, cv::INTER_AREA);
    cv::Mat crop;
    cv::copyMakeBorder(small, crop, 2, 2, 2, 2, cv::BORDER_CONSTANT, cv::Scalar(255));
    // Indexed by quarterTurns - 1, so only 1 to 3 are valid here: three clockwise turns equal one
    // counter-clockwise, and 0 skips the rotation.
    const cv::RotateFlags flags[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_COUNTERCLOCKWISE};
    if (quarterTurns > 0)
        cv::rotate(crop, crop, flags[quarterTurns - 1]);
    return crop;
}

RecogResult Recognise(const cv::Mat& crop)
{
    // The header points at the pixels of crop without copying them, so crop must outlive the call.
    IplImage header = cvIplImage(crop);
    RecogResult result;
    Inner_Recognize(crop.cols, crop.rows, &header, &result, 0);
    return result;
}

// Starts and ends the engine around each test. GoogleTest calls TearDown even after a skip in
// SetUp, so RecogEnd also runs when RecogStart was not called.
class RecogDll : public testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveChineseData())
            GTEST_SKIP() << "Tesseract chi_sim data not installed";
        ASSERT_EQ(RecogStart(), 1);
    }
    void TearDown() override { RecogEnd(); }
};

TEST_F(RecogDll, UprightCharactersAreReadConfidentlyAndTurnedOnesAreNot)
{
    for (uint32_t cp : {0x4EFDu /*份*/, 0x77E5u /*知*/, 0x6211u /*我*/, uint32_t('F')}) {
        const cv::Mat upright = Printed(cp, 0);
        ASSERT_FALSE(upright.empty()) << cp;
        const RecogResult r = Recognise(upright);
        EXPECT_EQ(r.code, cp);
        // 0.3 is the dividing line in all these tests: above it a reading counts as confident, at
        // or below it does not. The separate confidences are printed to show which turn came too
        // close.
        EXPECT_GT(r.confidence, 0.3f) << cp << " read " << r.readConfidence << " turned " << r.turnedConfidence[0] << " " << r.turnedConfidence[1] << " " << r.turnedConfidence[2];
        for (int k = 1; k < 4; ++k)
            EXPECT_LE(Recognise(Printed(cp, k)).confidence, 0.3f) << cp << " turned " << k;
    }
}

TEST_F(RecogDll, SymbolsThatReadWhenTurnedAreNotConfident)
{
    // Even upright (k = 0) these must stay at or below the line, since a turned copy also reads as
    // a symbol and the picture cannot tell which way is up.
    for (uint32_t cp : {uint32_t('o'), uint32_t('x'), uint32_t('8'), uint32_t('L'), uint32_t('7'), 0x53E3u /*口*/,
                        0x7530u /*田*/, 0x4E00u /*一*/}) {
        for (int k = 0; k < 4; ++k) {
            const cv::Mat crop = Printed(cp, k);
            // A symbol missing from the fonts is passed over here, whereas the first test treats
            // it as a failure.
            if (!crop.empty()) {
                EXPECT_LE(Recognise(crop).confidence, 0.3f) << cp << " turned " << k;
            }
        }
    }
}

TEST_F(RecogDll, TouchingLettersOfSmallPrintTellTheirTurn)
{
    // Pairs of letters of 24-pixel text that touch, too small to be read one by one.
    CGlyphRenderer renderer({"DejaVu Sans"});
    for (const char* pair : {"ty", "al"}) {
        const std::vector<cv::Mat>& shapes = renderer.RenderText(pair);
        ASSERT_FALSE(shapes.empty()) << pair;
        cv::Mat small;
        cv::resize(shapes.front(), small, cv::Size(), 0.36, 0.36, cv::INTER_AREA);
        cv::Mat upright;
        cv::copyMakeBorder(small, upright, 2, 2, 2, 2, cv::BORDER_CONSTANT, cv::Scalar(255));
        const RecogResult u = Recognise(upright);
        EXPECT_STREQ(u.utf8, pair);
        EXPECT_GT(u.confidence, 0.3f) << pair << " turned readings " << u.turnedConfidence[0] << " "
                                      << u.turnedConfidence[1] << " " << u.turnedConfidence[2];
        // Each turn starts from the upright picture, so the rotations do not add up.
        for (const cv::RotateFlags flag : {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_COUNTERCLOCKWISE}) {
            cv::Mat turned;
            cv::rotate(upright, turned, flag);
            EXPECT_LE(Recognise(turned).confidence, 0.3f) << pair << " turned " << int(flag);
        }
    }
}

TEST_F(RecogDll, RefusesWhatItCannotRead)
{
    RecogResult r;
    // Fills the result with a non-zero pattern, so the zeros expected below must have been written
    // by the refused call.
    std::memset(&r, 0x55, sizeof r);
    cv::Mat colour(20, 20, CV_8UC3, cv::Scalar(255, 255, 255));
    // Three channels instead of one: the engine takes grey pictures only and answers 0.
    IplImage header = cvIplImage(colour);
    EXPECT_EQ(Inner_Recognize(20, 20, &header, &r, 0), 0);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.confidence, 0.0f);
    EXPECT_EQ(Inner_Recognize(20, 20, nullptr, &r, 0), 0);
    // Even grey without any ink: code and confidence have to be zero, not a guess.
    const cv::Mat blank(25, 25, CV_8UC1, cv::Scalar(240));
    EXPECT_EQ(Recognise(blank).code, 0);
    EXPECT_EQ(Recognise(blank).confidence, 0.0f);
}

}  // namespace
}  // namespace pell
