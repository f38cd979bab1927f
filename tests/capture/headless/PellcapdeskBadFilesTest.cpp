// Picture files as the commands' inputs: bad ones fail with their exit status and one
// error line that names the cause, and leave every file as it was; multi-page TIFFs
// give every page.

#include "tests/capture/headless/PellcapdeskRunner.h"
#include "platform/picture/TiffPageWriter.h"
#include "tests/support/DecodeBombs.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sys/stat.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

// Every file of the folders by name, with its content: what must not change.
using Snapshot = std::map<std::string, std::string>;

// The tests of refused inputs fill the input folder, build a table of cases and pass it to Expect,
// which compares two snapshots from Take around each run. The tests that expect output files, or
// write to a device, call Run themselves.
class PellcapdeskBadFiles : public PellcapdeskRunner {
protected:
    // The decode bombs in the input folder, by path.
    std::vector<std::string> WriteBombs()
    {
        std::vector<std::string> files;
        for (const test::DecodeBomb& bomb : test::DecodeBombs()) {
            // The stream is a temporary that closes at the end of the statement, so the bytes are
            // on disk before a command reads them. A second call rewrites the same files and
            // returns the same paths.
            files.push_back(in.File(bomb.name));
            std::ofstream(files.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bomb.bytes.data()), std::streamsize(bomb.bytes.size()));
        }
        return files;
    }

    // Covers the input and output folders with their subfolders. A directory has no content to
    // read, so it is entered with its bracketed path, and a folder created or removed by a command
    // shows up as a difference too. The io folder is not part of the snapshot.
    Snapshot Take() const
    {
        Snapshot files;
        for (const TempFolder* folder : {&in, &out})
            for (const auto& e : fs::recursive_directory_iterator(folder->Path()))
                files[e.path().string()] = e.is_regular_file() ? ReadFileBytes(e.path()) : "<" + e.path().string();
        return files;
    }

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string errorPart;
    };

    // Runs each case; every one must fail with status 1, one error line holding its
    // part, nothing on standard output and no file changed, added or removed.
    void Expect(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Taken anew for each case, so a change is reported under the case that made it.
            const Snapshot before = Take();
            const Outcome o = Run(c.args);
            EXPECT_EQ(o.status, 1);
            // Must be an ASSERT because the next line reads err[0]. When it fails it leaves
            // Expect, and the remaining cases are not run.
            ASSERT_EQ(o.err.size(), 1u);
            EXPECT_NE(o.err[0].find(c.errorPart), std::string::npos) << o.err[0];
            EXPECT_TRUE(o.out.empty());
            EXPECT_EQ(Take(), before);
        }
    }
};

TEST_F(PellcapdeskBadFiles, MergesNeverReplaceAnInputAndSayWhyTheyFail)
{
    const std::string jpg = Picture("a.jpg"), png = Picture("b.png"), tif = Picture("c.tif");
    // Both links reach an input under another name, so comparing the path texts would not notice
    // that the output is an input. For the hard link, resolving the path does not help either; the
    // file's identity has to be compared.
    fs::create_hard_link(jpg, in.File("hard.jpg"));
    fs::create_symlink(tif, in.File("link.tif"));
    fs::create_directory(in.File("folder.jpg"));
    // Exists before the merges so that a failing one can be seen to leave its content alone.
    const std::string kept = out.File("kept.pdf");
    std::ofstream(kept) << "an older document";
    // Starts with the PNG signature and goes on with plain text, so it looks like a PNG at its
    // start but cannot be decoded.
    std::ofstream(in.File("damaged.png")) << "\x89PNG\r\n\x1a\n not really";
    const std::string whole = ReadFileBytes(jpg);
    // Keeps the start of the file, for example 6000 of 9000 bytes, so it still begins as a JPEG
    // and fails for missing data rather than for an unknown format.
    std::ofstream(in.File("cut.jpg"), std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);

    const std::string lost = "which would be lost";
    const std::vector<std::string> bombs = WriteBombs();
    std::vector<Case> cases;
    for (const char* command : {"merge-pdf", "merge-tiff"}) {
        const std::string c = command;
        cases.push_back({"output named like an input", {c, jpg, png, "-o", png}, lost});
        cases.push_back({"output the only input", {c, tif, "-o", tif}, lost});
        cases.push_back({"output a hard link to an input", {c, png, jpg, "-o", in.File("hard.jpg")}, lost});
        cases.push_back({"output a symbolic link to an input", {c, tif, "-o", in.File("link.tif")}, lost});
        cases.push_back({"a folder given as a picture", {c, jpg, in.File("folder.jpg"), "-o", out.File("m")},
                         "folder.jpg: it is a folder"});
        cases.push_back({"a missing picture", {c, in.File("none.png"), "-o", out.File("m")},
                         "none.png: No such file or directory"});
        cases.push_back({"an output folder that does not exist", {c, jpg, "-o", out.File("none/m")},
                         "No such file or directory"});
        // The good picture comes first, so the merge already has a valid page when it meets the
        // damaged one, and must still leave the older document as it was.
        cases.push_back({"a damaged page keeps the older document", {c, jpg, in.File("damaged.png"), "-o", kept},
                         "damaged.png"});
        cases.push_back({"a JPEG cut short", {c, jpg, in.File("cut.jpg"), "-o", out.File("m")},
                         "cut.jpg: the JPEG data ends early"});
        for (const std::string& bomb : bombs)
            cases.push_back({"a small file declaring a huge picture", {c, jpg, bomb, "-o", out.File("m")},
                             "the picture declares"});
    }
    Expect(cases);
}

TEST_F(PellcapdeskBadFiles, ProcessSaysWhyAPictureCannotBeRead)
{
    fs::create_directory(in.File("folder.png"));
    const std::string page = Picture("page.jpg");
    const std::string whole = ReadFileBytes(page);
    std::ofstream(in.File("cut.jpg"), std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    // In the last case Picture creates p.png while the table is built, so the storage path runs
    // through a regular file and the system answers "Not a directory".
    std::vector<Case> cases = {
        {"a JPEG cut short", {"process", in.File("cut.jpg"), "--folder", out.Text()},
         "cut.jpg: the JPEG data ends early"},
        {"a folder given as a picture", {"process", in.File("folder.png"), "--folder", out.Text()},
         "folder.png: it is a folder"},
        {"a missing picture", {"process", in.File("none.png"), "--folder", out.Text()},
         "none.png: No such file or directory"},
        {"a storage folder under a file", {"process", Picture("p.png"), "--folder", in.File("p.png") + "/sub"},
         "Not a directory"},
    };
    for (const std::string& bomb : WriteBombs())
        cases.push_back({"a small file declaring a huge picture", {"process", bomb, "--folder", out.Text()},
                         "the picture declares"});
    Expect(cases);
}

TEST_F(PellcapdeskBadFiles, CommandsOnOnePictureSayWhyItCannotBeRead)
{
    fs::create_directory(in.File("folder.png"));
    const std::string whole = ReadFileBytes(Picture("page.jpg"));
    std::ofstream(in.File("cut.jpg"), std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    std::vector<Case> cases;
    for (const char* command : {"barcodes", "orientation"}) {
        const std::string c = command;
        cases.push_back({"a folder given as a picture", {c, in.File("folder.png")}, "folder.png: it is a folder"});
        cases.push_back({"a missing picture", {c, in.File("none.png")}, "none.png: No such file or directory"});
        cases.push_back({"a JPEG cut short", {c, in.File("cut.jpg")}, "cut.jpg: the JPEG data ends early"});
        // Each pass writes the same bombs again; this is harmless for the comparison, as Expect
        // takes its first snapshot after the table is complete.
        for (const std::string& bomb : WriteBombs())
            cases.push_back({"a small file declaring a huge picture", {c, bomb}, "the picture declares"});
    }
    cases.push_back({"a folder given to read", {"ocr", in.File("folder.png")}, "folder.png: it is a folder"});
    // The output is text and the input a picture, yet the rule is the same as for the merges: an
    // output that is also the input is refused.
    cases.push_back({"text written over its picture", {"ocr", in.File("page.jpg"), "-o", in.File("page.jpg")},
                     "which would be lost"});
    Expect(cases);
}

TEST_F(PellcapdeskBadFiles, AFullDeviceAsOutputFailsAndStaysADevice)
{
    // On Linux this device accepts being opened and fails each write with "No space left on
    // device", which gives a full disk without filling one.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string jpg = Picture("a.jpg");
    for (const char* command : {"merge-pdf", "merge-tiff"}) {
        SCOPED_TRACE(command);
        const Outcome o = Run({command, jpg, "-o", "/dev/full"});
        EXPECT_EQ(o.status, 1);
        ASSERT_EQ(o.err.size(), 1u);
        EXPECT_NE(o.err[0].find("No space left on device"), std::string::npos) << o.err[0];
        struct stat st {};
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        // A command that wrote a temporary file and renamed it over the output would leave a
        // regular file here; the path must still be a character device.
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST_F(PellcapdeskBadFiles, AMergeThatCannotBeWrittenListsThePagesItKept)
{
    // A file-size limit fails the merged document the way a full disk does, while
    // the smaller page files still fit.
    std::vector<std::string> args = {"process"};
    for (int i = 0; i < 6; ++i)
        args.push_back(Picture("p" + std::to_string(i) + ".png", 640, 480));
    for (const char* a : {"--merge", "pdf", "--folder"})
        args.push_back(a);
    args.push_back(out.Text());
    // Only the inputs are recorded, because this failing run is meant to leave new files in the
    // output folder, which Expect would reject.
    const Snapshot inputs = [&] {
        Snapshot s;
        for (const auto& e : fs::directory_iterator(in.Path()))
            s[e.path().string()] = ReadFileBytes(e.path());
        return s;
    }();
    // The limit holds two pages: the six-page document cannot be written.
    const Outcome single = Run({"process", args[1], "--type", "jpg", "--folder", io.File("single")});
    ASSERT_EQ(single.out.size(), 1u);
    // The division rounds down and the 1 makes up for it: with a page of 10000 bytes, 20000 / 1024
    // is 19 and the limit 20, just above two pages and far below six.
    const uintmax_t limitKiB = 2 * fs::file_size(single.out[0]) / 1024 + 1;
    // Writing past the limit raises SIGXFSZ, which ends a process by default. An ignored signal
    // stays ignored in the program the shell starts, so the write fails with "File too large"
    // instead and the program can report it.
    const Outcome o = Run(args, 0, "trap '' XFSZ; ulimit -f " + std::to_string(limitKiB));
    EXPECT_EQ(o.status, 1);
    ASSERT_EQ(o.err.size(), 1u);
    EXPECT_NE(o.err[0].find("cannot write the merged pdf document: File too large; the 6 page files are kept"),
              std::string::npos)
        << o.err[0];
    ASSERT_EQ(o.out.size(), 6u);
    std::vector<std::string> listed;
    for (const std::string& page : o.out) {
        EXPECT_EQ(Extension(page), ".jpg");
        listed.push_back(fs::path(page).filename().string());
    }
    // Sorted so that the comparison with the folder does not depend on the order of output.
    // Equality also proves that no partial merged document is left behind.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(Entries(out), listed) << "the kept pages and nothing else";
    for (const auto& [file, content] : inputs)
        EXPECT_EQ(ReadFileBytes(file), content);
}

// The widths of the pages of a picture file, in order.
std::vector<int> PageWidths(const std::string& file)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadPictureFile(file, bytes)) << file;
    std::vector<int> widths;
    // Pages are numbered from 0, and each is decoded on its own from the bytes of the whole file.
    for (int page = 0; page < CountPicturePages(bytes.data(), bytes.size()); ++page) {
        CPicture p;
        EXPECT_TRUE(p.DecodePage(bytes.data(), bytes.size(), page));
        widths.push_back(p.GetWidth());
    }
    return widths;
}

// The page widths of a PDF written without resolutions (one point per pixel), in order.
std::vector<int> PdfPageWidths(const std::string& file)
{
    const std::string text = ReadFileBytes(file);
    // Relies on the exact spacing of the written PDF and on its page objects being uncompressed.
    // "/MediaBox [ 0 0 120 80 ]" yields 120, the width in points and here also in pixels.
    const std::regex box("/MediaBox \\[ 0 0 ([0-9]+) ");
    std::vector<int> widths;
    // A default-constructed iterator marks the end. The iterators point into text, so it has to be
    // a named string that outlives the loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), box); it != std::sregex_iterator(); ++it)
        widths.push_back(std::stoi((*it)[1]));
    return widths;
}

TEST_F(PellcapdeskBadFiles, EveryPageOfAMultiPageTiffIsTakenInOrder)
{
    const std::string tif = in.File("three.tif");
    {
        CTiffPageWriter writer;
        ASSERT_TRUE(writer.Open(tif));
        // Each page gets its own width, so the widths alone show which page ended up where, and a
        // lost, repeated or swapped page is noticed.
        for (int width : {100, 120, 140}) {
            CPicture page(width, 80, 24);
            ASSERT_TRUE(writer.AddPage(page));
        }
        ASSERT_TRUE(writer.Close());
    }
    const std::string png = Picture("after.png", 60, 80);
    // One expectation for all three commands: the three TIFF pages in order, then the PNG.
    const std::vector<int> merged = {100, 120, 140, 60};

    const Outcome tiff = Run({"merge-tiff", tif, png, "-o", out.File("all.tif")});
    ASSERT_EQ(tiff.status, 0) << (tiff.err.empty() ? "" : tiff.err[0]);
    EXPECT_EQ(PageWidths(out.File("all.tif")), merged);

    const Outcome pdf = Run({"merge-pdf", tif, png, "-o", out.File("all.pdf")});
    ASSERT_EQ(pdf.status, 0) << (pdf.err.empty() ? "" : pdf.err[0]);
    EXPECT_EQ(PdfPageWidths(out.File("all.pdf")), merged);

    // Cropping is off because it could change the widths by which the pages are recognised.
    const Outcome each = Run({"process", tif, png, "--type", "png", "--auto-crop", "off", "--folder", io.File("each")});
    ASSERT_EQ(each.status, 0) << (each.err.empty() ? "" : each.err[0]);
    std::vector<int> widths;
    // Follows the order in which the command lists its files, not the order of their names.
    for (const std::string& file : each.out)
        widths.push_back(PageWidths(file).at(0));
    EXPECT_EQ(widths, merged) << "one file per page, in order";
}

}  // namespace
}  // namespace pell
