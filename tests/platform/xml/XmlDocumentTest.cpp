/*
 * Exercises an XML document driven by one current position: FindElem moves it forward among
 * siblings, IntoElem and OutOfElem change the level, and the calls that read or add work from
 * where it stands. The tests parse or build a small document, walk it, and compare the values or
 * the written text, in one case after a trip through a file.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(XmlDocument, SearchContinuesAfterTheElementFoundLast)
{
    CXmlDocument xml;
    ASSERT_TRUE(xml.SetDoc("<R><B>2</B><A>1</A><C>3</C></R>"));
    ASSERT_TRUE(xml.FindElem("R"));
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_FALSE(xml.FindElem("X"));  // a failed search keeps the position
    ASSERT_TRUE(xml.FindElem("A"));
    EXPECT_EQ(xml.GetData(), "1");
    EXPECT_FALSE(xml.FindElem("B"));  // stands before A: not seen any more
    ASSERT_TRUE(xml.FindElem("C"));
    EXPECT_EQ(xml.GetData(), "3");
    // Going out makes the parent current again, so the tag name is R rather than C.
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(xml.GetTagName(), "R");
}

TEST(XmlDocument, RepeatedChildrenAndAttributes)
{
    CXmlDocument xml;
    ASSERT_TRUE(xml.SetDoc(R"(<L><DPI>100</DPI><DPI> 7 </DPI><DPI>  </DPI><Res Width="5"/></L>)"));
    // Without a name the search takes the next element whatever its tag, here the root L.
    xml.FindElem();
    xml.IntoElem();
    std::vector<std::string> values;
    // Each search starts behind the previous hit, so the loop visits the three DPI elements once
    // each and then ends.
    while (xml.FindElem("DPI"))
        values.push_back(xml.GetData());
    EXPECT_EQ(values, (std::vector<std::string>{"100", " 7 ", "  "}));  // text is not trimmed
    ASSERT_TRUE(xml.FindElem("Res"));  // the failed DPI search kept the position after the last DPI
    EXPECT_EQ(xml.GetAttrib("Width"), "5");
    EXPECT_TRUE(xml.HasAttrib("Width"));
    EXPECT_FALSE(xml.HasAttrib("Height"));
    // An absent attribute reads as an empty string, so only HasAttrib reports that it is missing.
    EXPECT_EQ(xml.GetAttrib("Height"), "");
}

TEST(XmlDocument, WritesOneElementPerLineWithTheDeclaration)
{
    CXmlDocument xml;
    xml.AddElem("LastSetting");
    // The element just added is current, so going into it makes the later additions its children.
    xml.IntoElem();
    xml.AddElem("Resolution", "1");
    // Attributes land on the element added last, so they must be set before the next AddElem.
    xml.AddAttrib("Width", 2592);
    xml.AddAttrib("Height", 1944);
    xml.AddElem("FilePath", "/home/a&b <c>");
    xml.AddElem("cameraTwoPos");
    xml.AddAttrib("X", -3);
    xml.AddElem("Name", "扫描\"1\"");
    // An element without text closes itself, and double quotes in text stay as they are while &, <
    // and > are escaped.
    EXPECT_EQ(xml.ToString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<LastSetting>\n"
              "<Resolution Width=\"2592\" Height=\"1944\">1</Resolution>\n"
              "<FilePath>/home/a&amp;b &lt;c&gt;</FilePath>\n"
              "<cameraTwoPos X=\"-3\"/>\n"
              "<Name>扫描\"1\"</Name>\n"
              "</LastSetting>\n");
}

TEST(XmlDocument, DeclarationAndLineEndCanBeChosen)
{
    CXmlDocument xml;
    xml.SetDeclaration(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    xml.SetLineEnd("\r\n");
    xml.AddElem("Info");
    xml.IntoElem();
    xml.AddElem("a", "1");
    EXPECT_EQ(xml.ToString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Info>\r\n<a>1</a>\r\n</Info>\r\n");
}

TEST(XmlDocument, RoundTripThroughAFileKeepsUnicodeText)
{
    const auto file = std::filesystem::path(testing::TempDir()) / "xml_round_trip.xml";
    {
        CXmlDocument xml;
        xml.AddElem("ModeConfig");
        xml.IntoElem();
        xml.AddElem("Mode", "彩色文档");
        xml.AddAttrib("DetectClr", 1);
        ASSERT_TRUE(xml.Save(file));
    }
    CXmlDocument back;
    ASSERT_TRUE(back.Load(file));
    ASSERT_TRUE(back.FindElem("ModeConfig"));
    back.IntoElem();
    ASSERT_TRUE(back.FindElem("Mode"));
    EXPECT_EQ(back.GetData(), "彩色文档");
    EXPECT_EQ(back.GetAttrib("DetectClr"), "1");
}

TEST(XmlDocument, LineBreaksAndTabsInAttributesSurviveTheRoundTrip)
{
    // An XML parser turns literal line breaks and tabs in attribute values into blanks, so they
    // have to be written as character references to come back unchanged.
    const std::string value = "first line\nsecond\tcolumn\r\nthird";
    CXmlDocument xml;
    xml.AddElem("WaterMark", "0 \n 1");
    xml.AddAttrib("text", value);
    const std::string written = xml.ToString();
    EXPECT_NE(written.find("first line&#10;second&#9;column&#13;&#10;third"), std::string::npos);
    EXPECT_NE(written.find(">0 \n 1<"), std::string::npos);  // element text stays literal
    CXmlDocument back;
    ASSERT_TRUE(back.SetDoc(written));
    ASSERT_TRUE(back.FindElem("WaterMark"));
    EXPECT_EQ(back.GetAttrib("text"), value);
    EXPECT_EQ(back.GetData(), "0 \n 1");
}

TEST(XmlDocument, BadInputGivesAnEmptyDocument)
{
    CXmlDocument xml;
    EXPECT_FALSE(xml.Load("/nonexistent/file.xml"));
    // The mismatched tags fail the parse, and the calls below then find nothing, not even the
    // opening a.
    EXPECT_FALSE(xml.SetDoc("<a><b></a>"));
    EXPECT_FALSE(xml.FindElem());
    EXPECT_FALSE(xml.IntoElem());
    EXPECT_EQ(xml.GetData(), "");
}

TEST(XmlDocument, InsertAndRemoveAtTheCurrentPosition)
{
    CXmlDocument xml;
    ASSERT_TRUE(xml.SetDoc("<r><a/><c/></r>"));
    xml.FindElem("r");
    xml.IntoElem();
    xml.FindElem("a");
    xml.AddElem("b", "2");  // after a, before c
    xml.FindElem("c");
    ASSERT_TRUE(xml.RemoveElem());
    // Removing c, the last child, moves the position back to the sibling before it.
    EXPECT_EQ(xml.GetTagName(), "b");
    EXPECT_EQ(xml.ToString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>\n<a/>\n<b>2</b>\n</r>\n");
}

}  // namespace
}  // namespace pell
