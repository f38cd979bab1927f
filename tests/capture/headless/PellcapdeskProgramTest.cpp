// The built program run as a subprocess, on the demo camera and on generated
// pictures.

#include "capture/video/demo/DemoScene.h"
#include "platform/picture/Picture.h"
#include "tests/support/BarcodePictures.h"
#include "tests/capture/headless/PellcapdeskRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

using PellcapdeskProgram = PellcapdeskRunner;

// Standard output carries the saved paths, one per line, so `o.out` serves as the list of files to
// check and its size is the number of files the run reports.
TEST_F(PellcapdeskProgram, CapturesThreePdfsFromTheDemoCameraWithoutTheirJpegs)
{
    const Outcome o = Run({"capture", "--count", "3", "--type", "pdf", "--folder", out.Text()});
    // The text after `<<` is evaluated when the assertion fails. A failing run may have printed
    // nothing, so the list is tested for emptiness before its first line is read.
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
    ASSERT_EQ(o.out.size(), 3u);
    for (const std::string& path : o.out) {
        EXPECT_EQ(Extension(path), ".pdf");
        EXPECT_TRUE(fs::is_regular_file(path));
    }
    EXPECT_EQ(Entries(out).size(), 3u) << "the JPEG behind each PDF must go";
    EXPECT_TRUE(o.err.empty());
}

// Reads a whole file as raw bytes, so two results can be compared for an exact match. A file that
// can't be opened gives an empty string rather than an error.
std::string Content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PellcapdeskProgram, OverridesReachTheSavedFilesAndLeaveTheSettingsFiles)
{
    // These files lie in the install folder, outside the fixture's temporary folders, so a change
    // made by the run would outlast this test. Their contents are taken before the run and
    // compared after it.
    const fs::path cfg = fs::path(PELL_INSTALL_DIR) / "cfg";
    const std::string settingsBefore = Content(cfg / "lastSetting.xml");
    const std::string modesBefore = Content(cfg / "captureMode.xml");
    // Cropping is off so that the turn alone decides the shape: a 1600x1200 frame becomes
    // 1200x1600. Cut to the upright A4 page first, the picture would come out landscape after the
    // same turn.
    const Outcome o = Run({"capture", "--type", "png", "--color", "bw", "--name", "custom:DESK", "--rotate", "1",
                           "--auto-crop", "off", "--folder", out.Text()});
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
    ASSERT_EQ(o.out.size(), 1u);
    // `rfind` with position 0 can match at index 0 alone, which makes this a "starts with" test.
    // Whatever the program appends after the custom part is left open.
    EXPECT_EQ(fs::path(o.out[0]).filename().string().rfind("DESK", 0), 0u);
    CPicture saved;
    ASSERT_TRUE(saved.Load(o.out[0]));
    // The depth is read back from the decoded file, so the check covers what was written and not
    // just that the option was accepted: `bw` has to end as 1 bit per pixel.
    EXPECT_EQ(saved.GetBpp(), 1);
    EXPECT_GT(saved.GetHeight(), saved.GetWidth()) << "a quarter turn makes the 4:3 frame portrait";
    EXPECT_EQ(Content(cfg / "lastSetting.xml"), settingsBefore);
    EXPECT_EQ(Content(cfg / "captureMode.xml"), modesBefore);
}

TEST_F(PellcapdeskProgram, BurstOnTheDemoCameraEndsWithOneTwoPagePdf)
{
    const Outcome o = Run({"capture", "--burst", "--count", "2", "--merge", "pdf", "--resolution", "640x480",
                           "--folder", out.Text()});
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
    ASSERT_EQ(o.out.size(), 1u);
    // Comparing the full listing with the one printed name shows two things at once: the PDF lies
    // in the requested folder, and the burst's single pages are no longer there.
    EXPECT_EQ(Entries(out), std::vector<std::string>{fs::path(o.out[0]).filename().string()});
    std::ifstream pdf(o.out[0], std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named `text` instead of a string.
    const std::string text((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
    // `/Count` is the page total in a PDF's page tree. Searching the raw bytes works as long as
    // the writer stores that object uncompressed.
    EXPECT_NE(text.find("/Count 2"), std::string::npos);
    EXPECT_FALSE(o.err.empty()) << "progress lines go to standard error";
}


// Counts `what` in `text`.
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count: "aa" in "aaa"
    // is found at 0 and at 1, giving 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Extracts the text of a PDF with the external `pdftotext`, which must be on the PATH. If the tool
// is missing or fails, the result is empty, and a caller looking for a phrase then fails on its
// own check.
std::string PdfText(const std::string& pdf)
{
    const std::string file = pdf + ".txt";
    if (std::system(("pdftotext " + Quote(pdf) + " " + Quote(file)).c_str()) != 0)
        return {};
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text file was written beside the PDF, which for these tests is the output folder. It is
    // removed so that it doesn't show up in a later listing of that folder.
    fs::remove(file);
    return text;
}

TEST_F(PellcapdeskProgram, BurstToTiffWithRecognitionWritesTheTextDocumentBeside)
{
    const Outcome o = Run({"capture", "--burst", "--count", "2", "--merge", "tif", "--ocr", "--resolution",
                           "1600x1200", "--folder", out.Text()});
    // A burst prints progress to standard error before anything goes wrong, so the last line is
    // shown here and not the first.
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err.back());
    ASSERT_EQ(o.out.size(), 2u);
    EXPECT_EQ(Extension(o.out[0]), ".tif");
    // The order of the printed paths matters: the merged picture comes first, then the document,
    // which shares its folder and stem and differs in the extension.
    EXPECT_EQ(o.out[1], fs::path(o.out[0]).replace_extension(".doc").string());
    EXPECT_EQ(Entries(out).size(), 2u) << "the run's single pages are gone";
    std::ifstream doc(o.out[1], std::ios::binary);
    const std::string rtf((std::istreambuf_iterator<char>(doc)), std::istreambuf_iterator<char>());
    // Despite the `.doc` extension the content is RTF, which opens with this group. That is why
    // the checks below can search it as plain text.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // Both pages are the demo page: its English line twice, a page break between.
    EXPECT_EQ(Occurrences(rtf, "quick brown fox"), 2u) << rtf;
    // Two pages need one break between them, not one after each. The search goes by prefix, so a
    // longer control word beginning with `\page` would be counted too.
    EXPECT_EQ(Occurrences(rtf, "\\page"), 1u);
    // If the break were missing, `find` would return `npos`, which is larger than any position,
    // and this line would pass. The count above covers that case.
    EXPECT_LT(rtf.find("quick brown fox"), rtf.find("\\page"));
}

TEST_F(PellcapdeskProgram, RecognisedTextOfTheDemoPage)
{
    // The demo page's English line and its Chinese title.
    const std::string english = "quick brown fox", chinese = "业务受理单";
    const Outcome pdf = Run({"capture", "--type", "pdf", "--ocr", "--folder", out.Text()});
    ASSERT_EQ(pdf.status, 0) << (pdf.err.empty() ? "" : pdf.err.back());
    ASSERT_EQ(pdf.out.size(), 1u);
    const std::string layer = PdfText(pdf.out[0]);
    EXPECT_NE(layer.find(english), std::string::npos) << layer;
    EXPECT_NE(layer.find(chinese), std::string::npos) << layer;

    // This JPEG is the shared input of the three commands below. It goes to the input folder and
    // is made without recognition, so the text they find has to come from the picture itself.
    const Outcome jpg = Run({"capture", "--type", "jpg", "--folder", in.Text()});
    ASSERT_EQ(jpg.status, 0);
    ASSERT_EQ(jpg.out.size(), 1u);
    const Outcome printed = Run({"ocr", jpg.out[0]});
    ASSERT_EQ(printed.status, 0) << (printed.err.empty() ? "" : printed.err.back());
    std::string all;
    for (const std::string& line : printed.out)
        all += line + "\n";
    EXPECT_NE(all.find(english), std::string::npos) << all;
    EXPECT_NE(all.find(chinese), std::string::npos) << all;

    // With `-o` the text goes to the file and standard output holds its path in place of the text.
    // Recognition is limited to English here, so the Chinese title is not looked for.
    const Outcome written = Run({"ocr", "--ocr", "eng", jpg.out[0], "-o", out.File("page.txt")});
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.out, std::vector<std::string>{out.File("page.txt")});
    EXPECT_NE(Content(out.File("page.txt")).find(english), std::string::npos);

    const Outcome merged = Run({"merge-pdf", "--ocr", "chi_sim+eng", jpg.out[0], "-o", out.File("merged.pdf")});
    ASSERT_EQ(merged.status, 0) << (merged.err.empty() ? "" : merged.err.back());
    EXPECT_NE(PdfText(out.File("merged.pdf")).find(chinese), std::string::npos);
    EXPECT_TRUE(fs::exists(jpg.out[0])) << "merge-pdf keeps its inputs";
}

TEST_F(PellcapdeskProgram, InterruptedBurstLeavesNoPages)
{
    // The first page is taken after about two and a half seconds of stillness.
    const Outcome o = Run({"capture", "--burst", "--count", "5", "--merge", "pdf", "--resolution", "640x480",
                           "--folder", out.Text()},
                          4);
    // The signal after 4 s falls when one page has been taken and more are awaited, so there is a
    // page to clean up. The runner's shell returns the program's own exit code from `wait`; a
    // program killed by SIGTERM would show as 143 (128 + 15), so 1 means it handled the signal and
    // ended itself.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.empty());
    EXPECT_TRUE(Entries(out).empty());
    ASSERT_FALSE(o.err.empty());
    EXPECT_NE(o.err.back().find("interrupted"), std::string::npos);
}

TEST_F(PellcapdeskProgram, BurstGivesUpWhenNoPageLiesStillInTime)
{
    // The demo page needs about two and a half seconds of stillness.
    const Outcome o = Run({"capture", "--burst", "--timeout", "1", "--count", "2", "--merge", "pdf", "--resolution",
                           "640x480", "--folder", out.Text()});
    // The limit of 1 s is shorter than the stillness a page needs, so the burst fails on its first
    // page, which the message names as page 1 of 2.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.empty());
    EXPECT_TRUE(Entries(out).empty());
    ASSERT_FALSE(o.err.empty());
    EXPECT_NE(o.err.back().find("page 1 of 2: no page lay still for 1 s"), std::string::npos) << o.err.back();
}

TEST_F(PellcapdeskProgram, ProcessTreatsPictureFilesAsFrames)
{
    const std::string a = Picture("a.png"), b = Picture("b.bmp");
    const Outcome o = Run({"process", a, b, "--type", "tif", "--color", "gray", "--folder", out.Text()});
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
    ASSERT_EQ(o.out.size(), 2u);
    for (const std::string& path : o.out) {
        CPicture saved;
        ASSERT_TRUE(saved.Load(path)) << path;
        // The generated inputs have 24 bits per pixel, so 8 shows that `--color gray` was applied
        // to pictures read from files as well as to camera frames.
        EXPECT_EQ(saved.GetBpp(), 8);
    }

    const Outcome merged = Run({"process", a, b, "--merge", "tif", "--folder", out.Text()});
    ASSERT_EQ(merged.status, 0) << (merged.err.empty() ? "" : merged.err[0]);
    ASSERT_EQ(merged.out.size(), 1u);
    // The folder is shared with the first run on purpose: its two files plus the merged one make
    // 3. Leftover single pages would make it 5.
    EXPECT_EQ(Entries(out).size(), 3u) << "the merged run's single pages are gone";
}

TEST_F(PellcapdeskProgram, AutomaticCropCutsTheDemoPageOutOfTheDesk)
{
    // The lambda returns a value, so it must use EXPECT_TRUE: the ASSERT macros contain a plain
    // `return` and compile only in functions returning void.
    auto size = [](const std::string& path) {
        CPicture p;
        EXPECT_TRUE(p.Load(path)) << path;
        return std::pair{p.GetWidth(), p.GetHeight()};
    };
    const Outcome desk = Run({"capture", "--type", "png", "--auto-crop", "off", "--resolution", "1600x1200",
                              "--folder", out.Text()});
    ASSERT_EQ(desk.status, 0) << (desk.err.empty() ? "" : desk.err[0]);
    ASSERT_EQ(desk.out.size(), 1u);
    // The outer parentheses are required, since the preprocessor doesn't treat braces as grouping
    // and would split the macro's arguments at the comma.
    EXPECT_EQ(size(desk.out[0]), (std::pair{1600, 1200}));

    // Camera frames (through the tracker) and picture files (detected as they are).
    const Outcome camera = Run({"capture", "--type", "png", "--auto-crop", "on", "--resolution", "1600x1200",
                                "--folder", out.Text()});
    // The input is the uncropped picture saved above, so both runs have to find the page on the
    // same desk scene.
    const Outcome file = Run({"process", desk.out[0], "--type", "png", "--auto-crop", "on", "--folder", out.Text()});
    for (const Outcome* o : {&camera, &file}) {
        ASSERT_EQ(o->status, 0) << (o->err.empty() ? "" : o->err[0]);
        ASSERT_EQ(o->out.size(), 1u);
        const auto [w, h] = size(o->out[0]);
        // An A4 page in portrait, well inside the desk.
        EXPECT_LT(h, 1200);
        // A4 measures 297 × 210 mm, a ratio of 1.414. The tolerance admits 1.334 to 1.494, which
        // rules out the uncropped frame (1200 / 1600 = 0.75) and, narrowly, the same frame turned
        // upright (1.333). The casts prevent integer division.
        EXPECT_NEAR(double(h) / double(w), 1.414, 0.08);
    }
}

TEST_F(PellcapdeskProgram, MergesKeepTheirInputs)
{
    const std::string a = Picture("a.jpg"), b = Picture("b.png"), c = Picture("c.tif");
    for (const char* command : {"merge-pdf", "merge-tiff"}) {
        SCOPED_TRACE(command);
        const std::string target = out.File(std::string(command) == "merge-pdf" ? "all.pdf" : "all.tif");
        const Outcome o = Run({command, a, b, c, "-o", target});
        ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
        EXPECT_EQ(o.out, std::vector<std::string>{target});
        EXPECT_GT(fs::file_size(target), 0u);
        for (const std::string& input : {a, b, c})
            EXPECT_TRUE(fs::exists(input)) << input;
    }
    // Three entries after both commands means that the merges left no working files beside the
    // inputs either.
    EXPECT_EQ(Entries(in).size(), 3u);
}

TEST_F(PellcapdeskProgram, BarcodesOfADemoCameraPage)
{
    const Outcome shot = Run({"capture", "--type", "png", "--auto-crop", "off", "--folder", out.Text()});
    ASSERT_EQ(shot.status, 0) << (shot.err.empty() ? "" : shot.err[0]);
    ASSERT_EQ(shot.out.size(), 1u);
    const Outcome o = Run({"barcodes", shot.out[0]});
    EXPECT_EQ(o.status, 0);
    // The text must equal a whole output line, but may stand anywhere in the list, so other
    // barcodes found on the page do no harm.
    EXPECT_NE(std::find(o.out.begin(), o.out.end(), kDemoCode128Text), o.out.end());

    // The barcode naming rule names the processed page after its first barcode.
    const Outcome named = Run({"process", shot.out[0], "--name", "barcode", "--type", "jpg", "--folder", out.Text()});
    ASSERT_EQ(named.status, 0) << (named.err.empty() ? "" : named.err[0]);
    ASSERT_EQ(named.out.size(), 1u);
    const std::string stem = fs::path(named.out[0]).stem().string();
    EXPECT_TRUE(stem == kDemoCode128Text || stem.rfind("PellCapdesk", 0) == 0) << stem;

    const Outcome none = Run({"barcodes", Picture("plain.png")});
    // Finding no barcode is a valid result: status 0 and no output, unlike a picture that can't be
    // read, which gives status 1.
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.empty());
}

TEST_F(PellcapdeskProgram, BarcodeTextsAreEscapedWhenPrintedAndCutWhenTheyNameAFile)
{
    struct Case {
        std::string code;
        std::string printed;
    };
    // Each barcode takes one output line, so a line break inside it has to be printed as the two
    // characters `\n`. Control bytes become `\x` and two hex digits, which stops the ESC sequence
    // from clearing a terminal. Backslashes are doubled so that a real one can't be mistaken for
    // an escape. The 300 letters are printed in full and matter for the file name below.
    const Case cases[] = {
        {"two\nlines", "two\\nlines"},
        {"\x1b[2Jcleared\x07", "\\x1B[2Jcleared\\x07"},
        {"back\\slash", "back\\\\slash"},
        {std::string(300, 'L'), std::string(300, 'L')},
    };
    for (const Case& c : cases) {
        CPicture page = test::WhitePage(800, 800);
        test::DrawBarcode(page, ZXing::BarcodeFormat::QRCode, c.code, 50, 50, 700, 700);
        const std::string file = in.File("code.png");
        ASSERT_TRUE(page.Save(file, PictureFormat::Png));
        const Outcome o = Run({"barcodes", file});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, std::vector<std::string>{c.printed});

        // Named after the code, the page is still written (the name cut to fit).
        const Outcome named = Run({"process", file, "--name", "barcode", "--type", "jpg", "--folder", out.Text()});
        ASSERT_EQ(named.status, 0) << c.printed << ": " << (named.err.empty() ? "" : named.err[0]);
        ASSERT_EQ(named.out.size(), 1u);
        EXPECT_TRUE(fs::exists(named.out[0]));
        // 255 bytes is the usual limit for one file name on Linux, and `size()` counts bytes.
        // Uncut, the last case would need 300 + 4 for ".jpg" = 304.
        EXPECT_LE(fs::path(named.out[0]).filename().string().size(), 255u);
        fs::remove(named.out[0]);
    }
}

TEST_F(PellcapdeskProgram, OrientationPrintsTurnsAndStatus)
{
    const Outcome o = Run({"orientation", Picture("page.png")});
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
    ASSERT_EQ(o.out.size(), 2u);
    // The generated page has bars but no text, so its orientation is not a meaningful value to pin
    // down. The test fixes the two labels and their order.
    EXPECT_EQ(o.out[0].rfind("quarter-turns: ", 0), 0u);
    EXPECT_EQ(o.out[1].rfind("status: ", 0), 0u);
}

TEST_F(PellcapdeskProgram, BadInputGivesOneLineNonZeroAndNoOutputFile)
{
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program reads it.
    std::ofstream(in.File("damaged.jpg")) << "not a picture at all";
    std::ofstream(in.File("plainfile")) << "x";
    const std::string good = Picture("good.png");
    const std::string missing = in.File("missing.png");
    // A path below a regular file can't be created by any user, root included, whereas a folder
    // with its write permission removed would still be writable for root.
    const std::string underFile = in.File("plainfile") + "/sub";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string errorPart;
    };
    // Status 2 stands for a request that can't be accepted, such as an unknown option or a size
    // the camera lacks; status 1 for work that failed. In the merges with a bad page the good one
    // comes first, so the failure arises after a usable page and must still leave no output.
    const Case cases[] = {
        {"unknown option", {"capture", "--colour", "gray"}, 2, "unknown option"},
        {"missing file to process", {"process", missing, "--folder", out.Text()}, 1, "missing.png"},
        {"unreadable picture to process", {"process", in.File("damaged.jpg"), "--folder", out.Text()}, 1,
         "damaged.jpg"},
        {"unwritable capture folder", {"capture", "--folder", underFile}, 1, "sub"},
        {"unwritable process folder", {"process", good, "--folder", underFile}, 1, "sub"},
        {"missing page of a PDF", {"merge-pdf", good, missing, "-o", out.File("m.pdf")}, 1, "missing.png"},
        {"unreadable page of a TIFF", {"merge-tiff", good, in.File("damaged.jpg"), "-o", out.File("m.tif")}, 1,
         "damaged.jpg"},
        {"unwritable merge output", {"merge-pdf", good, "-o", underFile + "/m.pdf"}, 1, "m.pdf"},
        {"missing barcode picture", {"barcodes", missing}, 1, "missing.png"},
        {"unreadable orientation picture", {"orientation", in.File("damaged.jpg")}, 1, "damaged.jpg"},
        {"camera that does not exist", {"capture", "--device", "7", "--folder", out.Text()}, 1, "camera 7"},
        {"resolution the camera lacks", {"capture", "--resolution", "123x45", "--folder", out.Text()}, 2,
         "123x45"},
        {"scan mode that does not exist", {"process", good, "--mode", "999", "--folder", out.Text()}, 1,
         "scan mode 999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = Run(c.args);
        EXPECT_EQ(o.status, c.status);
        // This has to be an ASSERT, because the next line reads `err[0]`. When it fails, the
        // remaining cases are not run.
        ASSERT_EQ(o.err.size(), 1u);
        EXPECT_NE(o.err[0].find(c.errorPart), std::string::npos) << o.err[0];
        EXPECT_TRUE(o.out.empty());
        // All cases share this folder, so a file left by one case would make the later ones fail
        // as well. The first trace reported is the one to look at.
        EXPECT_TRUE(Entries(out).empty());
    }
}

TEST_F(PellcapdeskProgram, HelpOnEveryCommand)
{
    for (const char* command : {"devices", "capture", "process", "merge-pdf", "merge-tiff", "barcodes", "orientation"}) {
        SCOPED_TRACE(command);
        const Outcome o = Run({command, "--help"});
        EXPECT_EQ(o.status, 0);
        ASSERT_FALSE(o.out.empty());
        EXPECT_NE(o.out[0].find(command), std::string::npos);
    }
}

TEST_F(PellcapdeskProgram, DevicesListsTheDemoCameraAsJson)
{
    const Outcome o = Run({"devices", "--json"});
    ASSERT_EQ(o.status, 0) << (o.err.empty() ? "" : o.err[0]);
    std::string all;
    for (const std::string& l : o.out)
        all += l + "\n";
    EXPECT_NE(all.find("\"index\": 0"), std::string::npos);
    // The quote after the bracket requires at least one resolution, as an empty list would print
    // `[]`. Both checks compare text, so the spacing of the JSON counts too.
    EXPECT_NE(all.find("\"resolutions\": [\""), std::string::npos);
}

TEST_F(PellcapdeskProgram, SignedFilesVerifyUntilOneByteChanges)
{
    // The names contain a space, so the path must pass through the command line and back out in
    // the printed lines as one piece.
    const std::string jpg = Picture("page one.jpg", 64, 48);
    const std::string png = Picture("page two.png", 64, 48);
    const Outcome unsignedRun = Run({"verify", jpg});
    EXPECT_EQ(unsignedRun.status, 1);
    // An unsigned file is reported on standard output, as path, tab and verdict, while the exit
    // status carries the failure.
    EXPECT_EQ(unsignedRun.out, std::vector<std::string>{jpg + "\tnot verified"});

    const Outcome signing = Run({"sign", jpg, png});
    ASSERT_EQ(signing.status, 0) << (signing.err.empty() ? "" : signing.err[0]);
    EXPECT_EQ(signing.out, (std::vector<std::string>{jpg, png}));
    const Outcome both = Run({"verify", jpg, png});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, (std::vector<std::string>{jpg + "\tverified", png + "\tverified"}));

    // One changed byte in one of the files: that file fails, and so does the run.
    std::string bytes = Content(png);
    // XOR with 1 flips the lowest bit, so the byte differs whatever its value was (0x41 becomes
    // 0x40), and the file keeps its length.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
    std::ofstream(png, std::ios::binary | std::ios::trunc) << bytes;
    const Outcome changed = Run({"verify", jpg, png});
    EXPECT_EQ(changed.status, 1);
    // The failing file doesn't hide the result of the other: each gets its line, in the order
    // given.
    EXPECT_EQ(changed.out, (std::vector<std::string>{jpg + "\tverified", png + "\tnot verified"}));
}

TEST_F(PellcapdeskProgram, SigningAFileThatCannotCarryASignatureFails)
{
    const std::string text = in.File("notes.txt");
    std::ofstream(text) << "not a picture";
    const Outcome o = Run({"sign", text});
    EXPECT_EQ(o.status, 1);
    ASSERT_EQ(o.err.size(), 1u);
    EXPECT_NE(o.err[0].find("cannot sign"), std::string::npos);
    // A refused file must keep its exact content, with nothing appended or rewritten.
    EXPECT_EQ(Content(text), "not a picture");
}

}  // namespace
}  // namespace pell

// Every start of the command line would load Tesseract and its libraries (curl,
// Kerberos, GnuTLS, OpenGL among them) if the program linked it: only the page
// module does, and the program opens it when a page is read.
TEST(PellcapdeskLinks, OnlyThePageModuleLinksTesseract)
{
    auto linked = [](const std::string& file) {
        std::string text;
        // Joining standard error to the output puts any complaint from `ldd` into the text, where
        // the assertion messages show it. If the pipe can't be opened, the text stays empty.
        if (FILE* pipe = popen(("ldd '" + file + "' 2>&1").c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe))
                text += buffer;
            pclose(pipe);
        }
        return text;
    };
    const std::string bin = PELL_INSTALL_DIR;
    const std::string program = linked(bin + "/pellcapdesk");
    // This guards the next check. If `ldd` failed or the program were missing, the text would lack
    // libtesseract too and the test would pass without having looked at anything.
    ASSERT_NE(program.find("libc.so"), std::string::npos) << program;
    // `ldd` also lists indirect dependencies, so linking a library that itself pulls in Tesseract
    // fails here as well.
    EXPECT_EQ(program.find("libtesseract"), std::string::npos) << program;
    // The module has to show the name the program must lack, which also proves that the searched
    // spelling matches what `ldd` prints.
    EXPECT_NE(linked(bin + "/libPellPageText.so").find("libtesseract"), std::string::npos);
}
