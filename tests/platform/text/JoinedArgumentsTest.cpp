/*
 * Pins how an argument vector becomes one string: the program name in slot 0 is skipped and the
 * rest are joined with one blank between neighbours.
 */
#include "platform/text/JoinedArguments.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(JoinedArguments, ArgumentsJoinWithSingleBlanks)
{
    const char* argv[] = {"PellCapdesk", "English;/srv/My", "Scans", ""};
    // The empty last argument still gets its separator, hence the blank at the end.
    EXPECT_EQ(JoinArguments(4, argv), "English;/srv/My Scans ");
    EXPECT_EQ(JoinArguments(1, argv), "");
}

TEST(JoinedArguments, APathPassedUnquotedIsPutTogetherAgain)
{
    const char* none[] = {"Cardix"};
    const char* one[] = {"Cardix", "/home/a/pic.jpg"};
    const char* split[] = {"Cardix", "/home/a/My", "Pictures/pic", "1.jpg"};
    EXPECT_EQ(JoinArguments(1, none), "");
    EXPECT_EQ(JoinArguments(2, one), "/home/a/pic.jpg");
    EXPECT_EQ(JoinArguments(4, split), "/home/a/My Pictures/pic 1.jpg");
}

}  // namespace
}  // namespace pell
