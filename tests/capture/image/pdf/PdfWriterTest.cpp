// The PDF writer: document information, version, page size, how each kind of page is
// embedded, refusals, and that nothing is written outside the document itself.

#include "capture/image/pdf/OnePagePdf.h"
#include "capture/image/pdf/PdfPageImage.h"
#include "capture/image/pdf/PdfWriter.h"
#include "platform/picture/Picture.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pell {
namespace {

using test::PatternPicture;

// Reads in binary, since the PDFs hold compressed and JPEG bytes that are searched and compared
// exactly. A file that cannot be opened gives an empty string, so searches in it find nothing.
std::string ReadText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// The copy for recognition: rows top-down at every depth; grey levels as the
// picture's, a 1-bit picture's packed rows as they are (1 = white).
TEST(PdfPageImage, RecognitionCopyHasTheRowsTopDown)
{
    struct Case {
        const char* name;
        CPicture picture;
        int bits;
    };
    // A width of 29 is a multiple of neither 4 nor 8, so a copy that confuses the picture's width
    // with its row length shifts the rows and fails.
    const Case cases[] = {
        {"black and white", test::BlackAndWhitePage(), 1},
        {"grey", PatternPicture(29, 11, 8), 8},
        {"colour", PatternPicture(29, 11, 24), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPicture page = c.picture;
        // The two axes differ so that a swap of them shows.
        page.SetXDPI(300);
        page.SetYDPI(200);
        const GreyPage grey = MakeGreyPage(page);
        ASSERT_EQ(grey.bits, c.bits);
        ASSERT_EQ(grey.width, page.GetWidth());
        ASSERT_EQ(grey.height, page.GetHeight());
        EXPECT_EQ(grey.xDpi, 300);
        EXPECT_EQ(grey.yDpi, 200);
        // The expected levels come from a second copy made grey, which leaves the page given to
        // MakeGreyPage untouched.
        CPicture level = page;
        ASSERT_TRUE(level.GrayScale());
        const GreyPageView view = grey.View();
        // An exact size also keeps the row reads below inside the buffer.
        ASSERT_EQ(grey.pixels.size(), view.stride * size_t(grey.height));
        for (int top = 0; top < grey.height; ++top)
            for (int x = 0; x < grey.width; ++x) {
                const uint8_t* row = view.pixels + view.stride * size_t(top);
                // In a packed row the leftmost pixel is the highest bit. For x = 10 that is byte 1
                // shifted right by 5; the bit is then spread to 0 or 255 to compare with a grey
                // level.
                const int value = c.bits == 1 ? ((row[x / 8] >> (7 - x % 8)) & 1) * 255 : row[x];
                ASSERT_EQ(value, test::PixelAt(level, x, top).g) << x << "," << top;
            }
    }
    // A picture without content gives a copy without pixels.
    EXPECT_TRUE(MakeGreyPage(CPicture()).pixels.empty());
}

// "/Type /Page" is also the start of "/Type /Pages", so the page tree's own entries are taken off:
// two pages under one tree node give 3 - 1 = 2. This relies on the page objects standing
// uncompressed in the file.
int PageCount(const std::string& pdf)
{
    return Count(pdf, "/Type /Page") - Count(pdf, "/Type /Pages");
}

// Saves a pattern picture at 300 DPI and returns its path. A 1-bit TIFF gets fax coding, which the
// embedding cases expect to find again in the PDF. The save is checked with EXPECT because ASSERT
// cannot be used in a function that returns a value; after a failed save the path is still
// returned.
std::string WriteSource(const TempFolder& folder, const std::string& name, int bpp, PictureFormat format,
                        int width = 37, int height = 23)
{
    CPicture p = PatternPicture(width, height, bpp);
    p.SetXDPI(300);
    p.SetYDPI(300);
    if (format == PictureFormat::Tif && bpp == 1)
        p.SetTiffCodec(TiffCodec::CcittG4);
    const std::string file = folder.File(name);
    EXPECT_TRUE(p.Save(file, format));
    return file;
}

TEST(PdfWriter, DocumentCarriesItsInformationAndVersion)
{
    TempFolder folder;
    const std::string jpeg = WriteSource(folder, "page.jpg", 24, PictureFormat::Jpg, 41, 29);
    const std::string pdf = folder.File("doc.pdf");
    PdfWriter writer;
    // Open, AddImage and Close return 1 for success and 0 for refusal. The file is read only after
    // Close, when the document is complete.
    ASSERT_EQ(writer.Open(pdf), 1);
    ASSERT_EQ(writer.AddImage(jpeg), 1);
    ASSERT_EQ(writer.Close(), 1);
    const std::string text = ReadText(pdf);
    // Searching backwards from position 0 can match only at the very start, where the version
    // header must stand.
    EXPECT_EQ(text.rfind("%PDF-1.4", 0), 0u);
    for (const char* entry : {"/Creator (PDF Creator)", "/Author (Kestra)", "/Title (Convert to PDF)",
                              "/Subject (PDF Creator)", "/Keywords (PellDoc)"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
    EXPECT_EQ(PageCount(text), 1);
}

TEST(PdfWriter, PageMeasuresThePictureAtItsResolution)
{
    struct Case {
        const char* name;
        PictureFormat format;
        int bpp, width, height, xDpi, yDpi;
        const char* mediaBox;
    };
    // Each side is pixels / DPI × 72: 41 pixels at 300 DPI are 9.84 points, 29 are 6.96. The third
    // case has 200 × 100 pixels at 200 × 100 DPI, so a square page comes out only if each axis
    // uses its own resolution. PNG stores pixels per metre, where 150 DPI is not a whole number,
    // so its box also depends on rounding.
    const Case cases[] = {
        {"a.jpg", PictureFormat::Jpg, 24, 300, 150, 300, 300, "/MediaBox [ 0 0 72 36 ]"},
        {"b.jpg", PictureFormat::Jpg, 24, 41, 29, 300, 300, "/MediaBox [ 0 0 9.84 6.96 ]"},
        {"c.jpg", PictureFormat::Jpg, 8, 200, 100, 200, 100, "/MediaBox [ 0 0 72 72 ]"},  // each axis its own
        {"d.jpg", PictureFormat::Jpg, 24, 41, 29, 0, 0, "/MediaBox [ 0 0 41 29 ]"},  // no resolution: pixels
        {"e.tif", PictureFormat::Tif, 1, 600, 300, 600, 600, "/MediaBox [ 0 0 72 36 ]"},
        {"f.png", PictureFormat::Png, 24, 150, 75, 150, 150, "/MediaBox [ 0 0 72 36 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        CPicture p = PatternPicture(c.width, c.height, c.bpp);
        p.SetXDPI(c.xDpi);
        p.SetYDPI(c.yDpi);
        ASSERT_TRUE(p.Save(folder.File(c.name), c.format));
        ASSERT_TRUE(WriteOnePagePdf(folder.File(c.name), folder.File("doc.pdf")));
        EXPECT_NE(ReadText(folder.File("doc.pdf")).find(c.mediaBox), std::string::npos);
    }
}

TEST(PdfWriter, JpegPagesArePassedThroughUnchanged)
{
    TempFolder folder;
    const std::string jpeg = WriteSource(folder, "page.jpg", 24, PictureFormat::Jpg, 200, 120);
    const std::string pdf = folder.File("doc.pdf");
    ASSERT_TRUE(WriteOnePagePdf(jpeg, pdf));
    // The whole source file must appear as one run of bytes; decoding and encoding it again would
    // break the match.
    EXPECT_NE(ReadText(pdf).find(ReadText(jpeg)), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(jpeg));  // the caller decides about the JPEG
}

TEST(PdfWriter, EachKindOfPageIsEmbeddedItsWay)
{
    struct Case {
        const char* name;
        int bpp;
        PictureFormat format;
        const char* filter;
        const char* colourSpace;
    };
    // JPEG, BMP, PNG and GIF pages end up as JPEG data, while TIFF pages stay lossless: fax coding
    // for 1 bit, Flate for grey and colour.
    const Case cases[] = {
        {"page.jpg", 24, PictureFormat::Jpg, "/DCTDecode", "/DeviceRGB"},
        {"grey.jpg", 8, PictureFormat::Jpg, "/DCTDecode", "/DeviceGray"},
        {"fax.tif", 1, PictureFormat::Tif, "/CCITTFaxDecode", "/DeviceGray"},
        {"grey.tif", 8, PictureFormat::Tif, "/FlateDecode", "/DeviceGray"},
        {"colour.tif", 24, PictureFormat::Tif, "/FlateDecode", "/DeviceRGB"},
        {"page.bmp", 24, PictureFormat::Bmp, "/DCTDecode", "/DeviceRGB"},
        {"bilevel.png", 1, PictureFormat::Png, "/DCTDecode", "/DeviceGray"},  // raised and made grey
        {"page.gif", 8, PictureFormat::Gif, "/DCTDecode", "/DeviceGray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder and document. The filter and colour space are searched for
        // in the whole file, so another page's entries would satisfy the check, and the count of
        // files left behind would not be fixed.
        TempFolder folder;
        const std::string source = WriteSource(folder, c.name, c.bpp, c.format);
        const std::string pdf = folder.File("doc.pdf");
        PdfWriter writer;
        ASSERT_EQ(writer.Open(pdf), 1);
        ASSERT_EQ(writer.AddImage(source), 1);
        ASSERT_EQ(writer.Close(), 1);
        const std::string text = ReadText(pdf);
        EXPECT_NE(text.find(c.filter), std::string::npos);
        EXPECT_NE(text.find(c.colourSpace), std::string::npos);
        // Nothing but the document and its source is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
    }
}

// A reader shows every kind of page as its picture, and the file passes qpdf's check.
TEST(PdfWriter, ReaderShowsEachPageAsItsPicture)
{
    if (!test::HaveTool("pdftoppm") || !test::HaveTool("qpdf"))
        GTEST_SKIP() << "poppler-utils or qpdf missing";
    struct Case {
        const char* name;
        int bpp;
        PictureFormat format;
        int tolerance;  // grey levels, for lossy pages
    };
    const Case cases[] = {
        {"page.jpg", 24, PictureFormat::Jpg, 40}, {"fax.tif", 1, PictureFormat::Tif, 0},
        {"grey.tif", 8, PictureFormat::Tif, 2},   {"colour.tif", 24, PictureFormat::Tif, 2},
        {"bilevel.png", 1, PictureFormat::Png, 60},
    };
    // All the pages go into one document, so this also covers different kinds of page side by
    // side.
    TempFolder folder;
    const std::string pdf = folder.File("doc.pdf");
    std::vector<CPicture> sources;
    {
        PdfWriter writer;
        ASSERT_EQ(writer.Open(pdf), 1);
        for (const Case& c : cases) {
            const std::string file = WriteSource(folder, c.name, c.bpp, c.format, 60, 48);
            // The reference is loaded back from the saved file, so the loss of the first JPEG save
            // is on both sides and the tolerance covers only embedding and display.
            CPicture source;
            ASSERT_TRUE(source.Load(file));
            // The second half accepts a picture that already has 24 bits, whatever IncreaseBpp
            // answers for it.
            ASSERT_TRUE(source.IncreaseBpp(24) || source.GetBpp() == 24);
            ASSERT_TRUE(source.GrayScale());
            sources.push_back(std::move(source));
            ASSERT_EQ(writer.AddImage(file), 1) << c.name;
        }
        ASSERT_EQ(writer.Close(), 1);
    }
    EXPECT_EQ(test::RunShellCommand("qpdf --check " + test::ShellQuoted(pdf) + " >/dev/null 2>&1").status, 0);
    // Smoothing is off so that a screen pixel shows one picture pixel and not a blend with its
    // neighbours; otherwise the tolerance of 0 for the fax page could not hold.
    ASSERT_EQ(test::RunShellCommand("pdftoppm -r 1200 -aa no -aaVector no -gray -png " + test::ShellQuoted(pdf) + " " +
                                    test::ShellQuoted(folder.File("page")))
                  .status,
              0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        CPicture shown;
        // pdftoppm numbers from 1 and pads the number to the width of the last page's. With ten or
        // more cases the first file would be page-01.png and this name would no longer fit.
        ASSERT_TRUE(shown.Load(folder.File("page-" + std::to_string(i + 1) + ".png")));
        ASSERT_TRUE(shown.GetBpp() == 8 || shown.GrayScale());
        // 300 DPI pages shown at 1200 DPI: each picture pixel is 4 × 4 screen pixels.
        EXPECT_NEAR(shown.GetWidth(), 240, 1);
        EXPECT_NEAR(shown.GetHeight(), 192, 1);
        int worst = 0;
        // Takes every second pixel and leaves out the outermost ones. Picture pixel 1 covers
        // screen pixels 4 to 7, and 4 × 1 + 2 = 6 lies inside that block, so a shift by one screen
        // pixel does no harm.
        for (int y = 1; y < 47; y += 2)
            for (int x = 1; x < 59; x += 2)
                worst = std::max(worst, std::abs(int(test::PixelAt(shown, 4 * x + 2, 4 * y + 2).g) -
                                                 int(test::PixelAt(sources[i], x, y).g)));
        // The tolerance applies to the single worst pixel, not to an average.
        EXPECT_LE(worst, cases[i].tolerance);
    }
}

TEST(PdfWriter, TwoWritersAtOnceEachEmbedTheirOwnPicture)
{
    TempFolder folder;
    const std::string small = WriteSource(folder, "small.png", 24, PictureFormat::Png, 30, 20);
    const std::string large = WriteSource(folder, "large.png", 24, PictureFormat::Png, 90, 70);
    PdfWriter a, b;
    ASSERT_EQ(a.Open(folder.File("a.pdf")), 1);
    ASSERT_EQ(b.Open(folder.File("b.pdf")), 1);
    // The calls are interleaved on purpose: b adds its picture between two additions by a, so an
    // intermediate file or buffer shared by the writers would put the wrong picture into one of
    // the documents.
    ASSERT_EQ(a.AddImage(small), 1);
    ASSERT_EQ(b.AddImage(large), 1);
    ASSERT_EQ(a.AddImage(small), 1);
    ASSERT_EQ(a.Close(), 1);
    ASSERT_EQ(b.Close(), 1);

    // The JPEG inside each document decodes to that writer's picture.
    for (const auto& [pdf, width] : {std::pair{folder.File("a.pdf"), 30}, std::pair{folder.File("b.pdf"), 90}}) {
        const std::string text = ReadText(pdf);
        // These three bytes begin a JPEG. Decoding starts there and is handed the rest of the PDF
        // as well; the picture's own end marker stops it. Only the first picture of each document
        // is looked at.
        const size_t start = text.find("\xFF\xD8\xFF");
        ASSERT_NE(start, std::string::npos);
        CPicture embedded;
        ASSERT_TRUE(embedded.Decode(reinterpret_cast<const uint8_t*>(text.data()) + start, text.size() - start));
        EXPECT_EQ(embedded.GetWidth(), width);
    }
    EXPECT_EQ(PageCount(ReadText(folder.File("a.pdf"))), 2);
}

TEST(PdfWriter, RefusesWhatItCannotPlace)
{
    TempFolder folder;
    const std::string jpeg = WriteSource(folder, "page.jpg", 24, PictureFormat::Jpg);
    // The copies hold a valid JPEG, so refusing page.jpeg can only be due to its name.
    std::filesystem::copy_file(jpeg, folder.File("page.jpeg"));
    std::filesystem::copy_file(jpeg, folder.File("page.tiff"));
    std::ofstream(folder.File("broken.png")) << "not a picture";

    PdfWriter writer;
    EXPECT_EQ(writer.AddImage(jpeg), 0);  // nothing open
    EXPECT_EQ(writer.Close(), 0);
    // A failed Open leaves the writer closed: the next AddImage is refused, and the same writer
    // can then open another document.
    EXPECT_EQ(writer.Open(folder.File("missing/doc.pdf")), 0);
    EXPECT_EQ(writer.AddImage(jpeg), 0);
    ASSERT_EQ(writer.Open(folder.File("doc.pdf")), 1);
    EXPECT_EQ(writer.Open(folder.File("other.pdf")), 0);  // one document per writer
    EXPECT_EQ(writer.AddImage(folder.File("page.jpeg")), 0);  // only three-letter types
    EXPECT_EQ(writer.AddImage(folder.File("page.tiff")), 0);
    EXPECT_EQ(writer.AddImage(folder.File("broken.png")), 0);
    EXPECT_EQ(writer.AddImage(folder.File("absent.jpg")), 0);
    // Refused here because the file does not exist yet; the same name is accepted once the copy is
    // made. This needs a file system that tells upper from lower case.
    EXPECT_EQ(writer.AddImage(folder.File("PAGE.JPG")), 0);
    std::filesystem::copy_file(jpeg, folder.File("PAGE.JPG"));
    EXPECT_EQ(writer.AddImage(folder.File("PAGE.JPG")), 1);  // type compared in lower case
    // The refused pictures left no page behind and did not spoil the open document.
    EXPECT_EQ(writer.PageCount(), 1);
    EXPECT_EQ(writer.Close(), 1);
    EXPECT_EQ(PageCount(ReadText(folder.File("doc.pdf"))), 1);
}

TEST(PdfWriter, FailedWriteIsReportedAndLeavesNoDocument)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TempFolder folder;
    const std::string jpeg = WriteSource(folder, "page.jpg", 24, PictureFormat::Jpg);
    PdfWriter writer;
    // /dev/full can be opened, but writing to it fails for lack of space. Open and AddImage
    // therefore still succeed, and the failure must come out of Close.
    ASSERT_EQ(writer.Open("/dev/full"), 1);
    ASSERT_EQ(writer.AddImage(jpeg), 1);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // a device is never removed
    // The one-call form must pass the failed Close on to its caller.
    EXPECT_FALSE(WriteOnePagePdf(jpeg, "/dev/full"));
}

TEST(OnePagePdf, NoDocumentIsLeftWhenThePageCannotBeAdded)
{
    TempFolder folder;
    std::ofstream(folder.File("page.jpg")) << "damaged";
    // The name has an accepted type but the content is no JPEG, so the page is refused. The
    // half-made PDF must be gone afterwards, while the source stays in place.
    EXPECT_FALSE(WriteOnePagePdf(folder.File("page.jpg"), folder.File("page.pdf")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("page.pdf")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("page.jpg")));
}

}  // namespace
}  // namespace pell
