// The naming rules on real folders: counters, time names, barcode names, the
// "Unknown" fallback and the suffix that keeps a second page from overwriting the first.

#include "capture/image/naming/FileNaming.h"
#include "tests/support/BarcodePictures.h"
#include "platform/fs/AtomicFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace pell {
namespace {


std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class FileNaming : public ::testing::Test {
protected:
    TempFolder program;
    TempFolder storage;
    CAppContext context{program.Text() + "/"};
    void SetUp() override { context.FilePath = storage.Text(); }
};

TEST_F(FileNaming, CustomRuleCountsOnFromTheLargestNumber)
{
    struct Case {
        std::string prefix;
        std::vector<std::string> entries;
        std::string expected;
    };
    const Case cases[] = {
        {"Doc", {}, "Doc_0001"},
        {"Doc", {"Doc_0009.jpg"}, "Doc_0010"},
        {"Doc", {"Doc_0099.jpg"}, "Doc_0100"},
        {"Doc", {"Doc_0999.jpg"}, "Doc_1000"},
        {"Doc", {"Doc_1000.jpg"}, "Doc_1001"},
        {"Doc", {"Doc_99999999999.jpg"}, "Doc_2147483647"},  // saturated, never wrapped
        {"Doc", {"Doc_0012.jpg", "Doc_0003.tif", "Doc.pdf"}, "Doc_0013"},
        // What follows the prefix, minus its first character, starts with letters: 0.
        {"Doc", {"Document_0050.jpg"}, "Doc_0001"},
        // A sub-folder without "." never raises the number.
        {"Doc", {"Doc_0100/"}, "Doc_0001"},
        // Only the part before the first "." is read, even when the prefix holds one.
        {"Scan.v", {"Scan.v_0003.jpg"}, "Scan.v_0001"},
        // The prefix is compared case-sensitively.
        {"Doc", {"doc_0007.jpg"}, "Doc_0001"},
        // An empty prefix reads every entry: a time name counts as 14124.
        {"", {"2014124_93005.jpg"}, "_14125"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        for (const std::string& e : c.entries)
            folder.Touch(e);
        context.CusName = c.prefix;
        EXPECT_EQ(MakeFileName(context, kNameRuleCustom, folder.Text(), nullptr), c.expected)
            << "prefix " << c.prefix << ", first entry " << (c.entries.empty() ? "-" : c.entries[0]);
    }
}

TEST_F(FileNaming, EmptyFolderMeansTheStorageFolder)
{
    storage.Touch("IMG_0041.jpg");
    EXPECT_EQ(MakeFileName(context, kNameRuleCustom, "", nullptr), "IMG_0042");
}

TEST_F(FileNaming, FindLastNumberReadsOnlyWhatFollowsThePrefix)
{
    storage.Touch("Scan_0007.jpg");
    storage.Touch("Scan_12abc.jpg");
    storage.Touch("Scan-0300.png");  // no "_" to drop: "-0300" reads as −300
    EXPECT_EQ(FindLastNumber(storage.Text(), "Scan"), 12);
    EXPECT_EQ(FindLastNumber(storage.Text() + "/missing", "Scan"), 0);
}

TEST_F(FileNaming, CounterSuffixTable)
{
    EXPECT_EQ(CounterName("A", 1), "A_0001");
    EXPECT_EQ(CounterName("A", 9), "A_0009");
    EXPECT_EQ(CounterName("A", 10), "A_0010");
    EXPECT_EQ(CounterName("A", 999), "A_0999");
    EXPECT_EQ(CounterName("A", 1000), "A_1000");
    EXPECT_EQ(CounterName("A", 123456), "A_123456");
}

TEST_F(FileNaming, TimeRuleWritesEveryFieldWithoutPadding)
{
    EXPECT_EQ(MakeFileName(context, kNameRuleTime, "", nullptr, LocalTime(2014, 12, 4, 9, 5, 3)), "2014124_953");
    EXPECT_EQ(MakeFileName(context, kNameRuleTime, "", nullptr, LocalTime(2026, 1, 31, 23, 59, 58)), "2026131_235958");
}

TEST_F(FileNaming, TakenNameGetsTheNextFreeSuffix)
{
    const std::time_t now = LocalTime(2014, 12, 4, 9, 5, 3);
    storage.Touch("2014124_953.jpg");
    EXPECT_EQ(MakeFileName(context, kNameRuleTime, "", nullptr, now), "2014124_953_1");
    storage.Touch("2014124_953_1.pdf");
    storage.Touch("2014124_953_2.tar.gz");  // the part before the first "." is compared
    EXPECT_EQ(MakeFileName(context, kNameRuleTime, "", nullptr, now), "2014124_953_3");
    // A name that only begins like a taken one is free.
    EXPECT_EQ(FreeName(storage.Text(), "2014124_95"), "2014124_95");
    // A prefix holding a "." still finds its own pages taken.
    context.CusName = "Scan.v";
    storage.Touch("Scan.v_0001.jpg");
    EXPECT_EQ(MakeFileName(context, kNameRuleCustom, "", nullptr), "Scan.v_0001_1");
}

TEST_F(FileNaming, NextNameIsFreeUnlessTheRuleCannotAvoidATakenPath)
{
    const std::time_t now = LocalTime(2014, 12, 4, 9, 5, 3);
    EXPECT_TRUE(IsNextFileNameFree(context, kNameRuleTime, "jpg", nullptr, now));
    storage.Touch("2014124_953.jpg");
    EXPECT_TRUE(IsNextFileNameFree(context, kNameRuleTime, "jpg", nullptr, now));  // _1 is free
    // A rule that gives no name points at ".jpg" itself.
    EXPECT_TRUE(IsNextFileNameFree(context, 7, "jpg", nullptr, now));
    storage.Touch(".jpg");
    EXPECT_FALSE(IsNextFileNameFree(context, 7, "jpg", nullptr, now));
}

TEST_F(FileNaming, BarcodeRuleUsesTheFirstCodeCleaned)
{
    CPicture page = test::WhitePage(600, 400);
    test::DrawBarcode(page, ZXing::BarcodeFormat::QRCode, "A/B:C", 50, 50, 200, 200);
    EXPECT_EQ(MakeFileName(context, kNameRuleBarcode, "", &page), "A_B_C");
    storage.Touch("A_B_C.jpg");
    EXPECT_EQ(MakeFileName(context, kNameRuleBarcode, "", &page), "A_B_C_1");
}

TEST_F(FileNaming, LongBarcodeNameIsCutSoTheFileCanBeWritten)
{
    const std::string text(300, 'L');
    CPicture page = test::WhitePage(800, 800);
    test::DrawBarcode(page, ZXing::BarcodeFormat::QRCode, text, 50, 50, 700, 700);
    const std::string name = MakeFileName(context, kNameRuleBarcode, "", &page);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(text.compare(0, name.size(), name), 0) << name;
    // The cut name, its suffix, extension and the temporary name of the write all fit.
    EXPECT_TRUE(WriteFileAtomically(storage.Path() / (name + ".jpg"), "x")) << name.size();
    EXPECT_TRUE(WriteFileAtomically(storage.Path() / (FreeName(storage.Text(), name) + ".jpeg"), "x"));
}

TEST_F(FileNaming, BarcodeRuleWithoutCodeFallsBackToUnknownNumberedInTheStorageFolder)
{
    storage.Touch("Unknown1.jpg");
    storage.Touch("Unknown2.jpg");
    TempFolder other;
    other.Touch("Unknown7.jpg");
    const CPicture blank = test::WhitePage(300, 200);
    EXPECT_EQ(MakeFileName(context, kNameRuleBarcode, other.Text(), &blank), "Unknown3");
    EXPECT_EQ(MakeFileName(context, kNameRuleBarcode, "", nullptr), "Unknown3");
}

TEST_F(FileNaming, UnknownRuleGivesAnEmptyName)
{
    EXPECT_EQ(MakeFileName(context, 3, "", nullptr), "");
    EXPECT_EQ(MakeFileName(context, -1, "", nullptr), "");
}

TEST(FileNameText, BarcodeCleaningReplacesWhatAFileNameCannotHold)
{
    EXPECT_EQ(CleanBarcodeName("A/B:C"), "A_B_C");
    EXPECT_EQ(CleanBarcodeName("a\\b*c?d\"e<f>g|h"), "a_b_c_d_e_f_g_h");
    EXPECT_EQ(CleanBarcodeName(std::string("tab\there\nx\x7f", 11)), "tab_here_x_");
    EXPECT_EQ(CleanBarcodeName("978-3-16 148410.0 中文"), "978-3-16 148410.0 中文");
}

TEST(FileNameText, NamesBeyondTheFileSystemLimitAreCutAtACharacterBoundary)
{
    TempFolder folder;
    const size_t limit = 255 - kFileNameReserve;  // ext4, tmpfs and most others: 255 bytes
    const std::string chinese = "中";          // three bytes
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"short", "short"},
        {std::string(limit, 'a'), std::string(limit, 'a')},
        {std::string(limit + 1, 'a'), std::string(limit, 'a')},
        {std::string(1000, 'a'), std::string(limit, 'a')},
        // 223 bytes end inside the 75th character: the whole character goes.
        {[&] { std::string s; for (int i = 0; i < 100; ++i) s += chinese; return s; }(),
         [&] { std::string s; for (size_t i = 0; i < limit / 3; ++i) s += chinese; return s; }()},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string fitted = FitNameToFolder(c.name, folder.Text());
        EXPECT_EQ(fitted, c.expected) << c.name.size();
        EXPECT_TRUE(WriteFileAtomically(folder.Path() / (fitted + "_1234567890.jpeg"), "x")) << fitted.size();
    }
}

TEST(FileNameText, StorableNamesHoldNoSeparatorOrForbiddenCharacter)
{
    for (const char* good : {"IMG_0001", "Rechnung 2024", "..", "中文名", ""})
        EXPECT_TRUE(IsStorableFileName(good)) << good;
    for (const char* bad : {"../etc/x", "a/b", "a\\b", "c:d", "a*", "q?", "say\"", "<x", "y>", "p|q"})
        EXPECT_FALSE(IsStorableFileName(bad)) << bad;
    EXPECT_FALSE(IsStorableFileName(std::string_view("a\0b", 3)));
    for (const char* control : {"line\nbreak", "tab\there", "bell\a", "del\x7f", "esc\x1b[0m"})
        EXPECT_FALSE(IsStorableFileName(control)) << control;
}

// Saving, barcode names and the command line's custom prefix share one set: every
// byte a stored name refuses is a byte barcode cleaning replaces, and no other.
TEST(FileNameText, CleaningAndStoringAgreeOnEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const bool forbidden = IsForbiddenFileNameChar(one[0]);
        EXPECT_EQ(IsStorableFileName(one), !forbidden) << b;
        EXPECT_EQ(CleanBarcodeName(one), forbidden ? "_" : one) << b;
    }
    for (const char c : std::string_view("\\/:*?\"<>|"))
        EXPECT_TRUE(IsForbiddenFileNameChar(c)) << c;
    for (const char c : std::string_view(" .-_~#%&'()+,;=@[]{}!$^`"))
        EXPECT_FALSE(IsForbiddenFileNameChar(c)) << c;
}

}  // namespace
}  // namespace pell
