/*
 * Checks which entry of a mode list EnhanceForScanMode applies to a page, and when it applies
 * none. Noise removal serves as the probe: it visibly changes NoisyPage, so comparing the page
 * with a copy taken before the call tells whether the step ran. The return value is tested
 * separately, because it can be true although the page was left untouched.
 */
#include "capture/image/enhance/ScanModeEnhancement.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

CaptureMode Mode(bool detect, bool bright, bool back, bool text, bool denoise)
{
    CaptureMode m;
    m.DetectClr = detect;
    m.BrightBalance = bright;
    m.BackClean = back;
    m.Text = text;
    m.Denoice = denoise;
    return m;
}

cv::Mat NoisyPage()
{
    cv::Mat page(60, 61, CV_8UC3);
    cv::RNG rng(11);
    // Values from 180 to 220 keep every range at 40 or less, so noise removal, if it runs, is sure
    // to alter the page.
    rng.fill(page, cv::RNG::UNIFORM, cv::Scalar::all(180), cv::Scalar::all(221));
    return page;
}

TEST(ScanModeEnhancement, IndexOutsideTheListRunsNothingAndNoDeskew)
{
    const std::vector<CaptureMode> modes{Mode(false, false, false, false, true)};
    // Index 1 is the first one past the single entry. The denoise argument is true as well, yet it
    // must not start any step without a valid entry.
    for (int index : {-1, 1, 7}) {
        cv::Mat page = NoisyPage();
        const cv::Mat before = page.clone();
        EXPECT_FALSE(EnhanceForScanMode(page, modes, index, true)) << index;
        EXPECT_EQ(cv::norm(page, before, cv::NORM_INF), 0) << index;
    }
}

TEST(ScanModeEnhancement, ColourDetectionWithoutBothEntriesSkipsTheStepsButAllowsDeskew)
{
    // Entry 0 asks for colour detection, but only one entry follows it where two are needed. Both
    // entries and the argument ask for denoising, so an unchanged page shows that everything was
    // skipped.
    const std::vector<CaptureMode> modes{Mode(true, false, false, false, true), Mode(false, false, false, false, true)};
    cv::Mat page = NoisyPage();
    const cv::Mat before = page.clone();
    EXPECT_TRUE(EnhanceForScanMode(page, modes, 0, true));
    EXPECT_EQ(cv::norm(page, before, cv::NORM_INF), 0);
}

TEST(ScanModeEnhancement, ColourDetectionPicksThePlainOrTheColouredEntry)
{
    // Entry 1 (plain page) removes noise, entry 2 (coloured page) does nothing.
    const std::vector<CaptureMode> modes{Mode(true, false, false, false, false),
                                         Mode(false, false, false, false, true),
                                         Mode(false, false, false, false, false)};
    cv::Mat plain = NoisyPage();
    const cv::Mat plainBefore = plain.clone();
    EXPECT_TRUE(EnhanceForScanMode(plain, modes, 0, false));
    EXPECT_GT(cv::norm(plain, plainBefore, cv::NORM_INF), 0);

    cv::Mat coloured = NoisyPage();
    // Blue drops to about 18 to 22 and red to 27 to 33, while green keeps its noise. Entry 1 would
    // therefore still change this page, and equality proves that entry 2 was picked.
    cv::multiply(coloured, cv::Scalar(0.1, 1.0, 0.15), coloured);  // strongly green
    const cv::Mat colouredBefore = coloured.clone();
    EXPECT_TRUE(EnhanceForScanMode(coloured, modes, 0, false));
    EXPECT_EQ(cv::norm(coloured, colouredBefore, cv::NORM_INF), 0);
}

TEST(ScanModeEnhancement, GlobalDenoiseSwitchesNoiseRemovalOn)
{
    const std::vector<CaptureMode> modes{Mode(false, false, false, false, false)};
    cv::Mat page = NoisyPage();
    const cv::Mat before = page.clone();
    EXPECT_TRUE(EnhanceForScanMode(page, modes, 0, false));
    EXPECT_EQ(cv::norm(page, before, cv::NORM_INF), 0);
    // The same page can be used again because the call before left it unchanged, so only the
    // argument differs.
    EXPECT_TRUE(EnhanceForScanMode(page, modes, 0, true));
    EXPECT_GT(cv::norm(page, before, cv::NORM_INF), 0);
}

}  // namespace
}  // namespace pell
