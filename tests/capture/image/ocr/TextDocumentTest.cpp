// Text documents of recognised pages: RTF that keeps every character and page, and
// plain text.

#include "capture/image/ocr/TextDocument.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

// Words stand 20 apart and x runs on from line to line, while the other coordinates stay the same.
// Lines are thus told apart only by their grouping in `page.lines`, not by position.
PageText Page(const std::vector<std::vector<std::string>>& lines)
{
    PageText page;
    int x = 0;
    for (const auto& words : lines) {
        TextLine line;
        for (const std::string& w : words) {
            line.words.push_back({w, x, 0, x + 10, 10});
            x += 20;
        }
        page.lines.push_back(line);
    }
    return page;
}

TEST(TextDocument, RtfEscapesWhatRtfWouldReadOtherwise)
{
    struct Case {
        const char* word;
        const char* rtf;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"{a}\\b", "\\{a\\}\\\\b"},
        {"业务", "\\u19994?\\u21153?"},
        {"é", "\\u233?"},
        {"\xEF\xBC\x81", "\\u-255?"},                // U+FF01 above 0x7FFF: a negative 16-bit value
        {"\xF0\x9F\x93\x84", "\\u-10179?\\u-9020?"},  // U+1F4C4 as two surrogates
        {"a\xFF" "b", "a\\u-3?b"},                    // a broken sequence becomes U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string rtf = RtfDocument({Page({{c.word}})});
        EXPECT_NE(rtf.find(std::string(c.rtf) + "\\par"), std::string::npos) << rtf;
    }
}

TEST(TextDocument, RtfHoldsLinesAndPagesInOrder)
{
    // The empty page in the middle must still produce its break, so two breaks follow each other
    // before the third page.
    const std::string rtf = RtfDocument({Page({{"first", "line"}, {"second"}}), Page({}), Page({{"受理", "单", "No."}})});
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_EQ(rtf.back(), '\n');
    EXPECT_EQ(rtf[rtf.size() - 2], '}');
    const size_t first = rtf.find("first line\\par");
    const size_t second = rtf.find("second\\par");
    const size_t breakOne = rtf.find("\\page");
    const size_t breakTwo = rtf.find("\\page", breakOne + 1);
    // Chinese characters stand together, a space before the Latin word.
    const size_t third = rtf.find("\\u21463?\\u29702?\\u21333? No.\\par");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, breakOne);
    EXPECT_LT(breakOne, breakTwo);
    EXPECT_LT(breakTwo, third);
    // Three pages have two breaks: a break stands between pages and none follows the last.
    EXPECT_EQ(rtf.find("\\page", breakTwo + 1), std::string::npos);
}

TEST(TextDocument, PlainTextSeparatesPagesByFormFeed)
{
    // Each line ends in a newline, the last one of a page included, and the form feed comes after
    // it.
    EXPECT_EQ(PlainTextDocument({Page({{"a", "b"}, {"c"}}), Page({{"中", "文"}})}), "a b\nc\n\f中文\n");
    EXPECT_EQ(PlainTextDocument({}), "");
}

}  // namespace
}  // namespace pell
