// Escaping of control characters in printed outside text.

#include "platform/text/ControlEscapes.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(ControlEscapes, NoControlCharacterIsLeftAndEveryOtherCharacterStays)
{
    struct Case {
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"978-3-16-148410-0", "978-3-16-148410-0"},
        {"中文 ÄÖÜ €", "中文 ÄÖÜ €"},
        {"two\nlines", "two\\nlines"},
        {"a\r\n\tb", "a\\r\\n\\tb"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7F"},
        // A backslash is doubled, so an escape in the code itself stays apart.
        {"C:\\n", "C:\\\\n"},
        // C1 controls (CSI is U+009B) in UTF-8; U+00A0 is no control.
        {"\xc2\x9b" "31m\xc2\x85" "x\xc2\xa0", "\\u009B31m\\u0085x\xc2\xa0"},
        // A C2 byte at the end stays as it is.
        {"end\xc2", "end\xc2"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.printed) << c.printed;
}

}  // namespace
}  // namespace pell
