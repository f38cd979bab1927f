/*
 * Exports card data to an XML file and checks both the raw bytes and the parsed elements. An
 * export fills in the fields of one card side and keeps those of the other if the file already has
 * a readable ICInfo root; otherwise it starts again from a template. The fixture supplies a front,
 * a back and a path in a temporary folder, and the tests vary what lies at that path before the
 * export.
 */
#include "cardtool/core/CardInfoXml.h"

#include "platform/xml/XmlDocument.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pell::cardtool {
namespace {

// Moves on by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Gives a marker text on failure, so a mismatch names its cause and a missing element differs from
// an empty one, which returns "".
std::string ElementText(const std::filesystem::path& file, const char* name)
{
    CXmlDocument doc;
    if (!doc.Load(file) || !doc.FindElem("ICInfo"))
        return "<unreadable>";
    doc.IntoElem();
    return doc.FindElem(name) ? doc.GetData() : "<missing>";
}

class CardInfoXmlTest : public testing::Test {
protected:
    // Each record fills only its own side: front_ has no authority or validity, back_ no name or
    // number. The merging test relies on those gaps.
    void SetUp() override
    {
        file_ = dir_ / "ICInfo.xml";
        front_.name = "张三";
        front_.sex = "男";
        front_.nation = "汉";
        front_.year = "1985";
        front_.month = "7";
        front_.day = "9";
        front_.address = "北京市朝阳区建设路1号";
        front_.idNumber = "11010519850709002X";
        front_.portraitCopy = dir_.string() + "/11010519850709002X张三.jpg";
        back_.front = false;
        back_.authority = "北京市公安局朝阳分局";
        back_.validity = "2010.01.01--2020.01.01";
    }
    TempFolder temp_{"icinfo"};
    const std::filesystem::path dir_ = temp_.Path();
    std::filesystem::path file_;
    CardData front_, back_;
};

TEST_F(CardInfoXmlTest, FrontExportWritesTheWholeDocumentInOrder)
{
    ASSERT_TRUE(ExportCardInfo(file_, front_));
    const std::string text = ReadFileBytes(file_);
    // rfind with position 0 can match only at the very start, so this is a "starts with" check.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ICInfo>\r\n", 0), 0u) << text;
    EXPECT_EQ(Occurrences(text, "\n"), Occurrences(text, "\r\n"));  // every line ends in CR LF
    // These two tags lack the closing bracket because they are empty in a front export and may be
    // written as "<Auth/>".
    const char* order[] = {"<Name>", "<Sex>", "<MZ>", "<Year>", "<Month>", "<Day>", "<Addr>", "<ICNO>",
                           "<Auth", "<ExpiryDate", "<HeadPicFullName>"};
    size_t last = 0;
    for (const char* tag : order) {
        const size_t at = text.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        EXPECT_GT(at, last) << tag;
        last = at;
    }
    EXPECT_EQ(ElementText(file_, "Month"), "7");
    EXPECT_EQ(ElementText(file_, "HeadPicFullName"), front_.portraitCopy);
    EXPECT_EQ(ElementText(file_, "Auth"), "");
}

TEST_F(CardInfoXmlTest, ExportingTwiceGivesTheSameFileWithoutDuplicates)
{
    ASSERT_TRUE(ExportCardInfo(file_, front_));
    const std::string once = ReadFileBytes(file_);
    ASSERT_TRUE(ExportCardInfo(file_, front_));
    // Compared as bytes, so line ends and indentation must survive reading and rewriting as well.
    EXPECT_EQ(ReadFileBytes(file_), once);
    EXPECT_EQ(Occurrences(once, "<Name>"), 1);
}

TEST_F(CardInfoXmlTest, TheOtherSideKeepsWhatAnEarlierExportWrote)
{
    ASSERT_TRUE(ExportCardInfo(file_, front_));
    ASSERT_TRUE(ExportCardInfo(file_, back_));
    // back_.name is empty, so this holds only if the export leaves the other side's elements
    // alone.
    EXPECT_EQ(ElementText(file_, "Name"), "张三");
    EXPECT_EQ(ElementText(file_, "ICNO"), "11010519850709002X");
    EXPECT_EQ(ElementText(file_, "Auth"), "北京市公安局朝阳分局");
    EXPECT_EQ(ElementText(file_, "ExpiryDate"), "2010.01.01--2020.01.01");
}

TEST_F(CardInfoXmlTest, UnreadableFilesAreReplacedByTheTemplatePlusThisSide)
{
    const std::pair<const char*, const char*> cases[] = {
        {"broken", "<ICInfo><Name>old</Name"},
        {"other root", "<?xml version=\"1.0\"?><Other><Name>old</Name></Other>"},
        {"empty", ""},
    };
    for (const auto& [what, content] : cases) {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the export reads it. Opening also truncates the file of the previous case.
        std::ofstream(file_, std::ios::binary) << content;
        ASSERT_TRUE(ExportCardInfo(file_, back_)) << what;
        const std::string text = ReadFileBytes(file_);
        EXPECT_EQ(Occurrences(text, "old"), 0) << what;
        EXPECT_EQ(Occurrences(text, "<Name/>"), 1) << what;  // template element, still empty
        EXPECT_EQ(ElementText(file_, "Auth"), "北京市公安局朝阳分局") << what;
    }
}

TEST_F(CardInfoXmlTest, ElementsMissingFromAnOlderFileAreAdded)
{
    // A readable file that lacks most elements: it is completed, not replaced, so the old name
    // must remain.
    std::ofstream(file_, std::ios::binary) << "<?xml version=\"1.0\"?>\n<ICInfo><Name>李四</Name></ICInfo>\n";
    ASSERT_TRUE(ExportCardInfo(file_, back_));
    EXPECT_EQ(ElementText(file_, "Name"), "李四");
    EXPECT_EQ(ElementText(file_, "ExpiryDate"), "2010.01.01--2020.01.01");
}

}  // namespace
}  // namespace pell::cardtool
