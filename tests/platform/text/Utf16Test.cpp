/*
 * Checks conversion between UTF-8 and UTF-16, with U+FFFD standing in for what cannot be decoded.
 */
#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(Utf16Text, ConvertsBothWaysAndReplacesBrokenSequences)
{
    // Two literals are split before "b" because a hex escape would otherwise take that letter as
    // another digit.
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"plain", u"plain"},
        {"/home/ann/扫描/é.jpg", u"/home/ann/扫描/é.jpg"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"a\xFF" "b", u"a\xFFFD" "b"},
        {"\xE4\xB8", u"\xFFFD"},            // cut sequence
        {"\xC0\xAF", u"\xFFFD"},            // an overlong "/" is no "/"
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    // A high surrogate without its partner becomes EF BF BD.
    EXPECT_EQ(Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(Utf16ToUtf8(u"/home/ann/扫描/\xD83D\xDE00"), "/home/ann/扫描/\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace pell
