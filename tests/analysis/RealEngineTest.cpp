// The library with the real OCR engine on rendered pages.

#include "analysis/PellOCR_Win32.h"
#include "bench/orientation/HardPages.h"
#include "bench/pages/PageGenerator.h"
#include "bench/pages/TextAccuracy.h"
#include "tests/support/SuiteGuiApplication.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace pell {
namespace {

// Each test runs between its own KESTRA_Initialize and KESTRA_UnInitialize, while the GUI
// application is started once and shared by the whole suite.
class RealEngine : public testing::Test {
protected:
    static void SetUpTestSuite() { app_.Start(); }
    static void TearDownTestSuite() { app_.Stop(); }
    void SetUp() override
    {
        // A skip here keeps the test body from running, but GoogleTest still calls TearDown, so
        // KESTRA_UnInitialize then runs without a preceding KESTRA_Initialize.
        if (!test::HasChineseOcrData())
            GTEST_SKIP() << "Tesseract chi_sim data not installed";
        ASSERT_EQ(KESTRA_Initialize(), 0);
    }
    void TearDown() override { KESTRA_UnInitialize(); }

    static int Orientation(const cv::Mat& page)
    {
        const std::vector<unsigned char> rows = PaddedRows(page);
        // ASSERT_EQ cannot be used here because it returns without a value, and this helper
        // returns an int. A failed call is therefore recorded and the helper carries on.
        EXPECT_EQ(KESTRA_SetImage(page.cols, page.rows, 8, page.channels(), rows.data()), 0);
        int orientation = 0;
        KESTRA_GetImageOrientation(&orientation);
        return orientation;
    }

    static test::SuiteGuiApplication app_;
};

test::SuiteGuiApplication RealEngine::app_;

TEST_F(RealEngine, TurnsOfAPrintedPageAreFound)
{
    struct Case {
        PageScript script;
        const char* font;
        int pixelSize;
        std::vector<int> turns;
    };
    const Case cases[] = {
        {PageScript::Chinese, "WenQuanYi Micro Hei", 40, {0, 1, 2, 3}},
        {PageScript::English, "DejaVu Sans", 40, {1, 2}},
        // Small print: thin strokes that the margins of a turned crop used to drown,
        // and letters that touch, so that few stand alone.
        {PageScript::Chinese, "AR PL UMing CN", 24, {1, 2}},
        {PageScript::English, "Liberation Sans", 24, {2, 3}},
    };
    // The four cases give 4 + 2 + 2 + 2 = 10 pages. The seed is the same for each, so the pages
    // differ only in script, font, size and turn.
    for (const Case& c : cases) {
        for (int turns : c.turns) {
            PageRequest request;
            request.seed = 41;
            request.script = c.script;
            request.fontFamily = c.font;
            request.pixelSize = c.pixelSize;
            request.width = 801;  // odd width: rows are padded for the library
            request.height = 500;
            request.quarterTurnsCcw = turns;
            const GeneratedPage page = GeneratePage(request);
            // The comparison uses the turn count reported by the generator, not the one requested.
            // The message names font, size and turn because the loop covers many pages in one
            // test.
            EXPECT_EQ(Orientation(page.bgr), page.expectedTurns) << c.font << " " << c.pixelSize << " px turned " << turns;
        }
    }
}

TEST_F(RealEngine, TurnsOfBenchmarkPagesAreFound)
{
    // Pages of the benchmark's rendered run (1000 x 1400): seed 99 page 19 is small
    // Ming print whose characters read as other characters or as Latin letters at
    // every turn, so that the first sure component lies far down the vote's order.
    struct Case {
        uint32_t seed;
        int index;
    };
    const Case cases[] = {{99, 19}};
    for (const Case& c : cases) {
        const GeneratedPage page = GeneratePage(OrientationRunPage(c.seed, c.index));
        EXPECT_EQ(Orientation(page.bgr), page.expectedTurns) << "seed " << c.seed << " page " << c.index;
    }
}

TEST_F(RealEngine, TurnsOfHardPagesAreFound)
{
    // Low-resolution office pages whose only components of readable size are a few
    // heading letters (A beside its upside-down V; pages 6 and 7 hold one heading
    // letter each, an upside-down A told from a V by its hole; page 11's heading
    // letters run together into words), and old book pages
    // with an illustration (page 10: hatched hills that make rows of ink but no lines
    // of print; page 9 of seed 123: a heading's T that reads as "i" upright and as "J"
    // on its head). Phone photographs of letters whose only component of readable size
    // is a ruled table of amounts, turned a quarter, a half and three quarters.
    struct Case {
        HardPageKind kind;
        int index;  // page of the benchmark's run from `seed`; its turn is index % 4
        uint32_t seed = 2026;
    };
    const Case cases[] = {{HardPageKind::LowResolution, 2}, {HardPageKind::LowResolution, 5},
                          {HardPageKind::LowResolution, 6}, {HardPageKind::LowResolution, 7},
                          {HardPageKind::LowResolution, 9}, {HardPageKind::LowResolution, 11},
                          {HardPageKind::OldBook, 1},       {HardPageKind::OldBook, 3},
                          {HardPageKind::OldBook, 10},      {HardPageKind::OldBook, 9, 123},
                          {HardPageKind::Phone, 1},         {HardPageKind::Phone, 2},
                          {HardPageKind::Phone, 3}};
    for (const Case& c : cases) {
        const HardPage page = GenerateHardPage(c.kind, c.seed, c.index);
        EXPECT_EQ(Orientation(page.bgr), page.expectedTurns) << page.label << " turned " << page.expectedTurns;
    }
}

TEST_F(RealEngine, TurnsOfRealPagesAreFound)
{
    // Real pages with few components of readable size: a paragraph of light type, a
    // map with sparse names, three short lines of serif type whose h and e lie beside
    // shapes that read as "=" and "e" turned, and an article whose only large letters
    // are its headings. Small, as a low-resolution camera sees them (seed 2026): an
    // article whose only component is its block of text (turned three quarters, the
    // lines of its table of contents, letters 4 px high), and the page of three short
    // lines whose only component is a grey header bar with a page number in white.
    const std::vector<NamedPicture> pictures = LoadPictures(RealPagesFolder());
    if (pictures.empty())
        GTEST_SKIP() << "real page pictures not found (PELL_REAL_PAGES)";
    struct Case {
        const char* file;
        std::vector<int> turns;
        bool small = false;
    };
    const Case cases[] = {{"accents-fr.png", {1, 2, 3}},
                          {"map-eu.png", {1, 3}},
                          {"sparse-en.png", {1, 3}},
                          {"wikipedia-linux-de.png", {3}},
                          {"wikipedia-ocr-en.png", {0, 1, 2, 3}, true},
                          {"sparse-en.png", {1, 3}, true}};
    for (const Case& c : cases) {
        const auto picture = std::find_if(pictures.begin(), pictures.end(),
                                          [&](const NamedPicture& p) { return p.name == c.file; });
        if (picture == pictures.end()) {
            ADD_FAILURE() << c.file << " missing from " << RealPagesFolder();
            continue;
        }
        for (int turns : c.turns) {
            const HardPage page = c.small ? SmallCameraCopy(picture->bgr, 2026, turns, c.file)
                                          : TurnedPage(picture->bgr, turns, c.file);
            EXPECT_EQ(Orientation(page.bgr), page.expectedTurns)
                << c.file << (c.small ? " small" : "") << " turned " << turns;
        }
    }
}

TEST_F(RealEngine, RecognisesPrintedText)
{
    // Single-character reading of cells: Chinese reads well, Latin text loses case and
    // narrow letters that the cell rule joins in pairs.
    struct Case {
        PageScript script;
        const char* font;
        double atLeast;
    };
    // The last number is a lower bound that the accuracy must exceed, set separately for each
    // script.
    const Case cases[] = {{PageScript::Chinese, "WenQuanYi Micro Hei", 0.7}, {PageScript::English, "DejaVu Sans", 0.4}};
    for (const Case& c : cases) {
        PageRequest request;
        request.seed = 5;
        request.script = c.script;
        request.fontFamily = c.font;
        request.pixelSize = 40;
        request.width = 701;
        request.height = 260;
        // No skew and a fixed noise level, so the score reflects reading the characters and not
        // straightening the page.
        request.maxSkewDegrees = 0;
        request.noiseLevel = 0.3;
        const GeneratedPage page = GeneratePage(request);
        const std::vector<unsigned char> rows = PaddedRows(page.bgr);
        ASSERT_EQ(KESTRA_SetImage(page.bgr.cols, page.bgr.rows, 8, 3, rows.data()), 0);
        ASSERT_EQ(KESTRA_Recognize(), 0);
        // The record takes about 76 kB, so it is kept on the heap rather than the stack.
        auto item = std::make_unique<PaperItem>();
        int count = 0;
        ASSERT_EQ(KESTRA_OutPutPaperItem(1, item.get(), &count), 0);
        ASSERT_EQ(count, 1);
        const QString text = TextOfCodes(item->text, item->charCount);
        const QString reference = JoinLines(page.lines);
        // Both texts are printed on failure, since the score alone does not show which characters
        // were misread.
        EXPECT_GT(CharacterAccuracy(reference, text), c.atLeast)
            << text.toStdString() << " / " << reference.toStdString();
    }
}

TEST(TextAccuracy, EditDistanceOverCharactersWithoutSpaces)
{
    EXPECT_DOUBLE_EQ(CharacterAccuracy("ab cd", "abcd"), 1.0);
    // One changed character out of four gives 1 - 1/4 = 0.75; in the next line one missing out of
    // three gives 2/3.
    EXPECT_DOUBLE_EQ(CharacterAccuracy("abcd", "abxd"), 0.75);
    EXPECT_DOUBLE_EQ(CharacterAccuracy("中文字", "中字"), 2.0 / 3.0);
    // Six edits against a reference of two characters would give 1 - 6/2 = -2, so the score must
    // stop at 0.
    EXPECT_DOUBLE_EQ(CharacterAccuracy("ab", "xxxxxx"), 0.0);
    // Two empty texts count as a full match, although the reference length is zero.
    EXPECT_DOUBLE_EQ(CharacterAccuracy("", ""), 1.0);
}

TEST(PageBuffers, ConversionsCarryTheRowStride)
{
    // Odd width: QImage rows are padded to 4 bytes, the library's rows too.
    QImage image(7, 3, QImage::Format_RGB888);
    image.fill(QColor(10, 20, 30));
    // The last pixel of the last row is the one that lands elsewhere if a conversion ignores the
    // stride. QImage takes x before y, whereas cv::Mat::at below takes row before column, and the
    // channels come back reversed as blue, green, red.
    image.setPixelColor(6, 2, QColor(200, 100, 50));
    const cv::Mat bgr = BgrFromQImage(image);
    ASSERT_EQ(bgr.size(), cv::Size(7, 3));
    EXPECT_EQ(bgr.at<cv::Vec3b>(2, 6), cv::Vec3b(50, 100, 200));
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(30, 20, 10));
    const std::vector<unsigned char> rows = PaddedRows(bgr);
    // Seven pixels of three bytes make 21, rounded up to 24 per row. The marked pixel starts at 6
    // * 3 = 18 within its row, and bytes 21 to 23 are padding.
    ASSERT_EQ(rows.size(), 24u * 3u);
    EXPECT_EQ(rows[2 * 24 + 18], 50);
    EXPECT_EQ(rows[2 * 24 + 21], 0);  // padding
}

}  // namespace
}  // namespace pell
