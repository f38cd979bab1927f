// Pages recognised and written as PDF: the words come back from pdftotext in reading
// order and stand where they are printed; a page without text gets no text layer.

#include "capture/image/ocr/PageRecogniser.h"
#include "capture/image/ocr/TextRecognition.h"
#include "capture/image/pdf/OnePagePdf.h"
#include "capture/image/pdf/PdfPageImage.h"
#include "tests/capture/image/ocr/RenderedTextPage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace pell {
namespace {

struct PdfWord {
    std::string text;
    double xMin, yMin, xMax, yMax;  // points from the top-left corner
};

// Runs pdftotext with -bbox, which prints one word element per word with its box, and picks those
// elements out by pattern. The exit status is not looked at: a run that prints nothing gives an
// empty list, which the caller sees as words not found. Entities are left as they are, so words
// used in the cases should hold no "&", "<" or ">".
std::vector<PdfWord> BoxedWords(const std::string& pdf)
{
    const test::CommandResult r = test::RunShellCommand("pdftotext -bbox " + test::ShellQuoted(pdf) + " -");
    std::vector<PdfWord> words;
    // Groups 1 to 4 are the box, group 5 is the text. The iterators keep a pointer to the pattern,
    // so it has to outlive the loop.
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return words;
}

bool ToolsPresent()
{
    return test::HaveTool("pdftotext") && test::HaveTool("qpdf");
}

TEST(SearchablePdf, RecognisedWordsAreFoundWhereTheyArePrinted)
{
    if (!ToolsPresent())
        GTEST_SKIP() << "poppler-utils or qpdf missing";
    struct Case {
        const char* name;
        const char* language;
        const char* family;
        std::vector<std::vector<std::string>> lines;
        // Compared with the words actually drawn: 0.9 of 12 English words is 10.8, so 11 must
        // match; 0.6 of 6 Chinese words is 3.6, so 4; 0.9 of 8 is 7.2, so the black and white page
        // needs all 8.
        double leastFound;  // share of the words that must come back exactly
        bool blackAndWhite = false;  // a 1-bit TIFF page, read from its packed rows
    };
    const Case cases[] = {
        {"English", "eng", "DejaVu Sans",
         {{"The", "quick", "brown", "fox"}, {"jumps", "over", "the", "lazy", "dog"}, {"Invoice", "number", "4711"}},
         0.9},
        {"Chinese", "chi_sim+eng", "WenQuanYi Zen Hei",
         {{"业务受理单", "客户"}, {"开立账户", "变更资料"}, {"打印对账单", "Service"}},
         0.6},
        {"English, black and white", "eng", "DejaVu Sans",
         {{"Delivery", "note", "for", "order"}, {"Total", "amount", "due", "1250"}},
         0.9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int dpi = 300;
        const test::RenderedTextPage page = test::RenderTextPage(c.lines, 44, 1200, 560, dpi, c.family);
        TempFolder folder;
        const std::string picture = folder.File(c.blackAndWhite ? "page.tif" : "page.jpg");
        const std::string pdf = folder.File("page.pdf");
        CPicture printed = page.picture;
        // Paper is drawn at 245 and full ink at 20, so 127 lies well between them.
        if (c.blackAndWhite)
            ASSERT_TRUE(printed.Threshold(127));
        ASSERT_TRUE(printed.Save(picture, c.blackAndWhite ? PictureFormat::Tif : PictureFormat::Jpg));
        CPageRecogniser recogniser(c.language);
        PageText text;
        // Recognition reads the saved file, the same one that goes into the PDF, so word positions
        // and page picture share one pixel grid.
        ASSERT_TRUE(ReadPictureText(recogniser, picture, text));
        ASSERT_TRUE(WriteOnePagePdf(picture, pdf, &text));
        // qpdf exits with 0 only when it finds neither errors nor warnings.
        EXPECT_EQ(test::RunShellCommand("qpdf --check " + test::ShellQuoted(pdf) + " >/dev/null 2>&1").status, 0);
        // A JPEG is embedded as the file itself.
        if (!c.blackAndWhite)
            EXPECT_NE(ReadFileBytes(pdf).find(ReadFileBytes(picture)), std::string::npos);

        const std::vector<PdfWord> found = BoxedWords(pdf);
        // A PDF point is 1/72 inch: at 300 DPI that is about 4.17 pixels, so x = 72 points is
        // pixel 300.
        const double pixelsPerPoint = dpi / 72.0;
        size_t matched = 0, lastIndex = 0;
        bool inOrder = true;
        for (const test::RenderedWord& printed : page.words) {
            // The next occurrence after the last word matched, else any.
            const auto same = [&](const PdfWord& w) { return w.text == printed.utf8; };
            // Index 0 is a valid hit, so matched, not lastIndex, tells whether a search has
            // succeeded before. Starting one past the last hit keeps a repeated word from matching
            // the same place twice.
            auto hit = std::find_if(found.begin() + std::ptrdiff_t(matched ? lastIndex + 1 : 0), found.end(), same);
            if (hit == found.end()) {
                hit = std::find_if(found.begin(), found.end(), same);
                if (hit == found.end())
                    continue;
                // The word exists only at or before the last hit, so the PDF gives it too early.
                // It still counts as found, and the next search goes on from there.
                inOrder = false;
            }
            ++matched;
            lastIndex = size_t(hit - found.begin());
            // The word's box centre lies on the printed ink, its height about the ink's.
            const double cx = (hit->xMin + hit->xMax) / 2 * pixelsPerPoint;
            // Both the pdftotext boxes and the ink boxes measure downwards from the top-left
            // corner, so y needs scaling but no flip.
            const double cy = (hit->yMin + hit->yMax) / 2 * pixelsPerPoint;
            const cv::Rect ink = printed.ink;
            EXPECT_GE(cx, ink.x) << printed.utf8;
            EXPECT_LE(cx, ink.x + ink.width) << printed.utf8;
            // Ink from y = 100 with height 40 accepts a centre from 90 to 150.
            EXPECT_GE(cy, ink.y - ink.height * 0.25) << printed.utf8;
            EXPECT_LE(cy, ink.y + ink.height * 1.25) << printed.utf8;
            // The width may differ by half the ink height: ink 200 wide and 40 high accepts 180 to
            // 220 pixels.
            EXPECT_NEAR((hit->xMax - hit->xMin) * pixelsPerPoint, ink.width, ink.height * 0.5) << printed.utf8;
        }
        EXPECT_GE(double(matched), c.leastFound * double(page.words.size()))
            << matched << " of " << page.words.size() << " words found";
        EXPECT_TRUE(inOrder) << "words out of reading order";
        // HasFailure covers the whole test so far, so once one case has failed, the later cases
        // list their words too.
        if (HasFailure())
            for (const PdfWord& w : found)
                ADD_FAILURE() << "found: " << w.text;
    }
}

TEST(SearchablePdf, PageWithoutTextGetsNoTextLayer)
{
    // Paper with sensor noise and uneven light, no ink.
    cv::Mat paper(900, 1200, CV_8UC3);
    cv::randn(paper, cv::Scalar(228, 230, 233), cv::Scalar(6, 6, 6));
    // The division is whole-numbered: rows 0 to 29 stay as they are and the last rows lose 29
    // levels, a slow shade from top to bottom.
    for (int y = 0; y < paper.rows; ++y)
        paper.row(y) -= cv::Scalar(y / 30, y / 30, y / 30);
    CPicture picture;
    ASSERT_TRUE(picture.CreateFromArray(paper.data, paper.cols, paper.rows, 24, int(paper.step), true));
    CPageRecogniser recogniser("chi_sim+eng");
    const GreyPage grey = MakeGreyPage(picture);
    const PageText text = recogniser.ReadPageText(grey.View());
    EXPECT_TRUE(text.Empty());

    TempFolder folder;
    ASSERT_TRUE(picture.Save(folder.File("blank.jpg"), PictureFormat::Jpg));
    ASSERT_TRUE(WriteOnePagePdf(folder.File("blank.jpg"), folder.File("with.pdf"), &text));
    ASSERT_TRUE(WriteOnePagePdf(folder.File("blank.jpg"), folder.File("without.pdf")));
    const std::string with = ReadFileBytes(folder.File("with.pdf"));
    // Passing an empty text must equal passing none, byte for byte. This holds only while nothing
    // in a document depends on its file name or on when it was written.
    EXPECT_EQ(with, ReadFileBytes(folder.File("without.pdf")));
    // Drawn text needs a font resource, so a document without one has no text layer.
    EXPECT_EQ(with.find("/Font"), std::string::npos);
}

TEST(SearchablePdf, RecognitionWithoutModelsGivesNoText)
{
    CPageRecogniser recogniser("no_such_language");
    EXPECT_FALSE(recogniser.Load());
    const std::vector<uint8_t> pixels(64 * 32, 255);
    // The view borrows the vector's memory, so the vector must live until the call returns.
    // Reading after a failed Load gives an empty text, as does a view without pixels.
    EXPECT_TRUE(recogniser.ReadPageText({pixels.data(), 64, 32, 64, 0, 0}).Empty());
    EXPECT_TRUE(recogniser.ReadPageText({}).Empty());
}

}  // namespace
}  // namespace pell
