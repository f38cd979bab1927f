/*
 * Merges generated pictures into a PDF and reads the result back with pdfinfo, so page count,
 * order and size are judged by another program than the one that wrote them. The fixture writes
 * pictures and raw files into one temporary folder, which is also the target folder of the merge.
 * The merge time is passed in rather than taken from the clock, which makes the file names
 * predictable.
 */
#include "capture/files/SelectionMerge.h"

#include "platform/picture/Picture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

namespace pell {
namespace {

namespace fs = std::filesystem;

// 2026-03-01 17:30:00 UTC.
constexpr std::time_t kMergeTime = 1772386200;

// Page sizes in points, in page order, as poppler's pdfinfo reads them.
std::vector<std::string> PageSizes(const std::string& pdf)
{
    // With a page range pdfinfo prints a line for each page, such as "Page 1 size: 20 x 50 pts",
    // which becomes "20x50"; pages past 100 would not be listed. A failed run gives "unreadable",
    // which equals none of the expected lists.
    std::string info;
    if (test::RunProgram({"pdfinfo", "-f", "1", "-l", "100", pdf}, &info) != 0)
        return {"unreadable"};
    std::vector<std::string> sizes;
    const std::regex line(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
    for (std::sregex_iterator it(info.begin(), info.end(), line), end; it != end; ++it)
        sizes.push_back((*it)[1].str() + "x" + (*it)[2].str());
    return sizes;
}

class SelectionMergeTest : public testing::Test {
protected:
    // The gradient wraps within a byte: at y = 37 the green value is 259, stored as 3. One pixel
    // becomes one point in the PDF, so width and height are what PageSizes reports.
    std::string Picture(const std::string& name, int width, int height)
    {
        CPicture p(width, height, 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.SetPixelColor(x, y, Bgr{uint8_t(x * 5), uint8_t(y * 7), 90});
        const std::string path = folder_.File(name);
        EXPECT_TRUE(p.Save(path, PictureFormatFromExtension(fs::path(name).extension().string().substr(1))));
        return path;
    }
    std::string Bytes(const std::string& name, const std::string& content)
    {
        std::ofstream(folder_.File(name), std::ios::binary) << content;
        return folder_.File(name);
    }
    std::vector<std::string> Pdfs() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_.Path()))
            if (e.path().extension() == ".pdf")
                names.push_back(e.path().filename().string());
        // The directory iterator promises no order, so the names are sorted.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder_{"selection-merge"};
};

TEST_F(SelectionMergeTest, PagesFollowTheListAndRefusedFilesAreLeftOut)
{
    const std::string wide = Picture("wide.jpg", 40, 30);
    const std::string tall = Picture("tall.png", 20, 50);
    const std::string square = Picture("square.bmp", 24, 24);
    const std::string tiff = Picture("page.tif", 30, 12);
    const std::string gif = Picture("anim.gif", 16, 10);
    const std::string text = Bytes("notes.txt", "not a picture");
    // Begins with the bytes of a JPEG and bears the right extension, so neither of the two is
    // enough to accept a file.
    const std::string broken = Bytes("broken.jpg", "\xFF\xD8\xFF garbage");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> sizes;  // empty: no document
    } cases[] = {
        {"list order", {tall, wide, square}, {"20x50", "40x30", "24x24"}},
        {"every type the capture writes", {gif, tiff, wide}, {"16x10", "30x12", "40x30"}},
        {"refused files left out", {wide, text, broken, tall}, {"40x30", "20x50"}},
        {"a picture and an unsupported file", {text, square}, {"24x24"}},
        {"nothing accepted", {text, broken}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> before;
        for (const std::string& f : c.files)
            before.push_back(ReadFileBytes(f));
        const MergedPdf merged = MergePicturesToPdf(c.files, folder_.Text(), kMergeTime);
        if (c.sizes.empty()) {
            EXPECT_TRUE(merged.Path.empty());
            EXPECT_TRUE(Pdfs().empty()) << "no empty document is left";
        } else {
            ASSERT_FALSE(merged.Path.empty());
            EXPECT_EQ(merged.Pages, int(c.sizes.size()));
            EXPECT_EQ(PageSizes(merged.Path), c.sizes);
            // The cases share one merge time. A PDF left here would push the next one to a name
            // with a suffix and would fail the check for an empty folder in the last case.
            fs::remove(merged.Path);
        }
        // The selected files are the operator's: none is changed or removed.
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(ReadFileBytes(c.files[i]), before[i]) << c.files[i];
    }
}

TEST_F(SelectionMergeTest, MergesWithinOneSecondGetNamesOfTheirOwn)
{
    const std::string page = Picture("a.jpg", 10, 10);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(MergePicturesToPdf({page}, folder_.Text(), kMergeTime).Path);
    // The first merge takes the plain name; the later ones find it in use and count up from _1.
    EXPECT_EQ(paths, (std::vector<std::string>{folder_.File("20260301173000.pdf"), folder_.File("20260301173000_1.pdf"),
                                               folder_.File("20260301173000_2.pdf")}));
    EXPECT_EQ(Pdfs().size(), 3u);
}

TEST_F(SelectionMergeTest, TheNameCarriesTheUtcTime)
{
    // 01:30 on 2 March in a zone eight hours ahead of UTC is still 1 March in UTC.
    const char* savedTz = std::getenv("TZ");
    // Copied, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = savedTz ? savedTz : "";
    // POSIX counts the offset westward, so "CST-8" is eight hours ahead of UTC, not behind.
    setenv("TZ", "CST-8", 1);
    tzset();
    const std::time_t localHalfPastOne = 1772386200;  // 2026-03-02 01:30 at UTC+8
    const std::string name = MergedPdfBaseName(folder_.Text(), localHalfPastOne);
    const std::string page = Picture("a.jpg", 10, 10);
    const std::string written = MergePicturesToPdf({page}, folder_.Text(), localHalfPastOne).Path;
    // The zone belongs to the whole process, so it is put back, or unset if it was unset before,
    // ahead of the checks.
    if (savedTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(name, folder_.File("20260301173000"));
    EXPECT_EQ(written, folder_.File("20260301173000.pdf"));
}

}  // namespace
}  // namespace pell
