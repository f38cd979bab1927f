/*
 * Feeds byte strings through DecodeUtf8 and compares the code points, then sends single code
 * points through EncodeUtf8 and back. Malformed input is expected to yield U+FFFD where the bad
 * bytes stood.
 */
#include "platform/fonts/Utf8.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

struct DecodeCase {
    const char* name;
    std::string input;
    std::u32string expected;
};

class DecodeUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8Test, GivesOneCodePointPerCharacter)
{
    EXPECT_EQ(DecodeUtf8(GetParam().input), GetParam().expected);
}

// E5 AE begins a three-byte character; cut short by the end or by 'b', it gives one U+FFFD and 'b'
// survives. The literals split before "b" because a hex escape would take it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    ::testing::Values(DecodeCase{"ascii", "Ab 1", U"Ab 1"}, DecodeCase{"chinese", "宋体", U"宋体"},
                      DecodeCase{"four_bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                      DecodeCase{"lone_continuation", "a\x80" "b", U"a\uFFFDb"},
                      DecodeCase{"truncated_at_end", "a\xE5\xAE", U"a\uFFFD"},
                      DecodeCase{"truncated_before_ascii", "\xE5\xAE" "b", U"\uFFFDb"},
                      DecodeCase{"overlong_slash", "\xC0\xAF", U"\uFFFD"},
                      DecodeCase{"surrogate", "\xED\xA0\x80", U"\uFFFD"},
                      DecodeCase{"beyond_unicode", "\xF4\x90\x80\x80", U"\uFFFD"}),
    [](const auto& info) { return info.param.name; });

TEST(EncodeUtf8Test, RoundTripsEveryLengthAndReplacesInvalidCodePoints)
{
    for (char32_t cp : {U'A', U'\u00E9', U'\u4E2D', U'\U0001F600'})
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(cp)), std::u32string(1, cp));
    // A surrogate and the first value past U+10FFFF both encode as U+FFFD.
    EXPECT_EQ(EncodeUtf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(0x110000), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace pell
