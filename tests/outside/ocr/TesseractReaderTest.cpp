// Tesseract's readings of one character and of one word of letters that touch.

#include "outside/ocr/GlyphRenderer.h"
#include "outside/ocr/TesseractReader.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <filesystem>

namespace pell {
namespace {

bool HaveOcrData()
{
    for (const char* dir : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"}) {
        const std::filesystem::path data(dir);
        if (std::filesystem::exists(data / "chi_sim.traineddata") && std::filesystem::exists(data / "eng.traineddata"))
            return true;
    }
    return false;
}

// `text` set in one line at about 20 pixels (DejaVu Sans, or a Chinese face), as the
// engine hands it in.
cv::Mat Printed(const std::string& text)
{
    CGlyphRenderer renderer({"DejaVu Sans", "WenQuanYi Zen Hei"});
    const std::vector<cv::Mat>& shapes = renderer.RenderText(text);
    if (shapes.empty())
        return {};
    cv::Mat small;
    cv::resize(shapes.front(), small, cv::Size(), 0.33, 0.33, cv::INTER_AREA);
    return small;
}

TEST(TesseractReader, ReadsWordsWithOrWithoutTheQuickWordLanguages)
{
    if (!HaveOcrData())
        GTEST_SKIP() << "Tesseract chi_sim and eng data not installed";
    // Quick word languages that cannot be had leave the quick words to the character
    // languages.
    const cv::Mat word = Printed("then");
    ASSERT_FALSE(word.empty());
    for (const char* quickLanguages : {"eng", "no_such_language"}) {
        CTesseractReader reader("chi_sim+eng", quickLanguages);
        ASSERT_TRUE(reader.IsReady());
        for (const bool quick : {true, false}) {
            const SymbolReading reading = quick ? reader.ReadWordQuickly(word) : reader.ReadWord(word);
            EXPECT_EQ(reading.utf8, "then") << quickLanguages << (quick ? " quick" : "");
            EXPECT_GT(reading.confidence, 0.5f) << quickLanguages << (quick ? " quick" : "");
        }
        // Characters stay with the character languages, Chinese among them.
        EXPECT_EQ(reader.Read(Printed("中")).utf8, "中") << quickLanguages;
        EXPECT_EQ(reader.Read(Printed("R")).utf8, "R") << quickLanguages;
    }
}

TEST(TesseractReader, ReadsNothingWithoutLanguagesOrInk)
{
    CTesseractReader missing("no_such_language");
    EXPECT_FALSE(missing.IsReady());
    const cv::Mat ink(20, 20, CV_8UC1, cv::Scalar(0));
    EXPECT_TRUE(missing.Read(ink).utf8.empty());
    EXPECT_TRUE(missing.ReadWord(ink).utf8.empty());
    EXPECT_TRUE(missing.ReadWordQuickly(ink).utf8.empty());
    if (!HaveOcrData())
        return;
    CTesseractReader reader;
    ASSERT_TRUE(reader.IsReady());
    EXPECT_TRUE(reader.Read(cv::Mat()).utf8.empty());
    EXPECT_TRUE(reader.ReadWord(cv::Mat()).utf8.empty());
    EXPECT_TRUE(reader.ReadWordQuickly(cv::Mat()).utf8.empty());
    EXPECT_TRUE(reader.ReadWord(cv::Mat(10, 10, CV_8UC3, cv::Scalar(0, 0, 0))).utf8.empty());
}

}  // namespace
}  // namespace pell
