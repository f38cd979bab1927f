/*
 * Table tests for parsing the number at the start of a text: leading white space is skipped,
 * trailing characters are ignored, and no number gives 0.
 */
#include "platform/xml/LeadingInt.h"

#include <climits>
#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(LeadingInt, Table)
{
    // Values out of range clamp instead of wrapping: 99999999999 gives INT_MAX.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"200", 200}, {"  -100", -100}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-", 0},
        {" 3 4", 3}, {"1.9", 1}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"\t\n5", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingFloat, Table)
{
    // Forms strtof would accept are refused here: "inf" gives 0, and "0x10" gives 0, not 16.
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"96.5", 96.5f}, {" 300dpi", 300.0f}, {"-2.25", -2.25f}, {"x1", 0.0f}, {"", 0.0f}, {"+4", 4.0f},
                   {".5", 0.5f}, {"-.5", -0.5f}, {"inf", 0.0f}, {"-infinity", 0.0f}, {"nan", 0.0f}, {"0x10", 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParseLeadingFloat(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace pell
