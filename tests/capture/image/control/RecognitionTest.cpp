// The recognition switch of the image control: with it on, every PDF the control
// writes carries the page's words; with it off the PDF is the picture alone; the text
// document of a TIFF run holds every page's text.

#include "tests/capture/image/control/ControlFixture.h"
#include "tests/capture/image/ocr/RenderedTextPage.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ShellCommand.h"

#include "capture/image/pdf/OnePagePdf.h"

namespace pell::test {
namespace {

// Adds two preconditions to the control fixture: pdftotext to read PDFs back, and an installed
// English model. Where either is missing the tests are skipped rather than failed, since the
// machine and not the control would be at fault.
class Recognition : public ControlFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use control and texts.
        ControlFixture::SetUp();
        if (!HaveTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils missing";
        const std::vector<std::string> languages = control->GetOcrLanguages();
        // The language is found by its display name, and its position in the list is the index the
        // control expects; a match in third place selects index 2.
        const auto english = std::find(languages.begin(), languages.end(), texts->Text("enlString"));
        if (english == languages.end())
            GTEST_SKIP() << "Tesseract's English model is not installed";
        ASSERT_EQ(control->SetOcrLanguageIndex(int(english - languages.begin())), 1);
    }
    // The words are wrapped in one more list, so they form a single line of the page and the tests
    // can search for them as one phrase.
    static CPicture Page(const std::vector<std::string>& words)
    {
        return RenderTextPage({words}, 40, 1000, 240).picture;
    }
    static std::string TextOf(const std::string& pdf)
    {
        // The dash makes pdftotext write to standard output, which is where the text is collected
        // from; no temporary file is needed.
        return RunShellCommand("pdftotext " + ShellQuoted(pdf) + " -").output;
    }
};

TEST_F(Recognition, SwitchOffWritesThePictureAlone)
{
    context->OcrEnabled = 0;
    context->FileType = FileIndex("pdf");
    SetFrame(Page({"quick", "brown", "fox"}));
    const std::string pdf = control->Capture("");
    ASSERT_EQ(std::filesystem::path(pdf).extension(), ".pdf");
    // Relies on the control leaving the JPEG beside the PDF under the same stem. Wrapping that
    // JPEG again gives the reference for the byte comparison, so any extra object in the captured
    // PDF shows up as a difference.
    const std::string jpeg = std::filesystem::path(pdf).replace_extension(".jpg").string();
    ASSERT_TRUE(WriteOnePagePdf(jpeg, storage.File("plain.pdf")));
    EXPECT_EQ(ReadFileBytes(pdf), ReadFileBytes(storage.File("plain.pdf")));
    // Text in a PDF needs a font resource, so the missing name confirms that no text layer was
    // written.
    EXPECT_EQ(ReadFileBytes(pdf).find("/Font"), std::string::npos);
}

TEST_F(Recognition, SwitchOnGivesEveryWrittenPdfItsWords)
{
    context->OcrEnabled = 1;
    context->FileType = FileIndex("pdf");

    SetFrame(Page({"quick", "brown", "fox"}));
    const std::string captured = control->Capture("");
    EXPECT_NE(TextOf(captured).find("quick brown fox"), std::string::npos) << TextOf(captured);

    // SaveImage returns a bare name, unlike Capture, which returns a path; folder and extension
    // are added before the file is read.
    const std::string name = control->SaveImage("");
    ASSERT_FALSE(name.empty());
    EXPECT_NE(TextOf(storage.File(name + ".pdf")).find("quick brown fox"), std::string::npos);

    // A page without text: a PDF without a text layer, and no error.
    SetFrame(RenderTextPage({}, 40, 1000, 240).picture);
    const std::string blank = control->Capture("");
    ASSERT_EQ(std::filesystem::path(blank).extension(), ".pdf");
    EXPECT_EQ(ReadFileBytes(blank).find("/Font"), std::string::npos);

    // Pages collected while the burst runs get their text when they are merged.
    context->PdfCollect = 1;
    std::vector<std::string> pages;
    for (const auto& words : {std::vector<std::string>{"lazy", "dog"}, std::vector<std::string>{"second", "page"}}) {
        SetFrame(Page(words));
        pages.push_back(control->Capture(""));
    }
    const std::string merged = control->MergeToPdf(pages);
    ASSERT_FALSE(merged.empty());
    const std::string text = TextOf(merged);
    const size_t first = text.find("lazy dog"), second = text.find("second page");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    // pdftotext ends each page with a form feed, so the first phrase before it and the second
    // after it prove both page order and separation. Without a form feed, find returns npos, the
    // largest size_t, and the EXPECT_GT below fails.
    EXPECT_LT(first, text.find('\f'));
    EXPECT_GT(second, text.find('\f'));
}

TEST_F(Recognition, TextDocumentOfATiffRunHoldsEveryPage)
{
    context->OcrEnabled = 1;
    context->FileType = FileIndex("tif");
    context->PdfCollect = 1;
    std::vector<std::string> pages;
    for (const auto& words : {std::vector<std::string>{"quick", "brown"}, std::vector<std::string>{"lazy", "dog"}}) {
        SetFrame(Page(words));
        pages.push_back(control->Capture(""));
    }
    const std::string tiff = control->MergeToTiff(pages);
    ASSERT_FALSE(tiff.empty());
    const std::string doc = storage.File("run.doc");
    ASSERT_EQ(control->OcrToDocument(pages, doc), 1);
    const std::string rtf = ReadFileBytes(doc);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; a header further in would give npos.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // pageBreak needs no check of its own: if the mark is missing it is npos, and the last
    // comparison, pageBreak before second, fails.
    const size_t first = rtf.find("quick brown"), pageBreak = rtf.find("\\page"), second = rtf.find("lazy dog");
    ASSERT_NE(first, std::string::npos) << rtf;
    ASSERT_NE(second, std::string::npos) << rtf;
    EXPECT_LT(first, pageBreak);
    EXPECT_LT(pageBreak, second);

    // Both refusals are reported through the return value 0: a run without pages, and a target
    // folder that does not exist.
    EXPECT_EQ(control->OcrToDocument({}, storage.File("empty.doc")), 0);
    EXPECT_EQ(control->OcrToDocument(pages, storage.File("missing/run.doc")), 0);
}

}  // namespace
}  // namespace pell::test
