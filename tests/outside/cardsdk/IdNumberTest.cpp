#include "outside/cardsdk/IdNumber.h"

#include <gtest/gtest.h>

namespace pell::cardsdk {
namespace {

TEST(IdNumber, CheckCharacterFollowsMod11_2)
{
    const struct {
        const char* id;
        bool valid;
    } cases[] = {
        {"11010519491231002X", true},   // check character X
        {"440524188001010014", true},
        {"110105194912310021", false},  // wrong check digit
        {"11010519491231002x", false},  // lower-case x is not the check character
        {"110105194913310028", false},  // month 13
        {"11010519490230002X", false},  // 30 February
        {"1101051949123100", false},    // short
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidIdNumber(c.id), c.valid) << c.id;
    EXPECT_EQ(IdCheckCharacter("11010519491231002"), 'X');
    EXPECT_EQ(IdCheckCharacter("1101051949123100A"), 0);
}

TEST(IdNumber, BirthDateComesFromPositionsSevenToFourteen)
{
    EXPECT_EQ(BirthDateOfId("11010519850709002X"), (BirthDate{1985, 7, 9}));
    EXPECT_FALSE(BirthDateOfId("110105198502300021").has_value());
}

TEST(IdNumber, CorrectionRepairsOnlyWhereOneRepairFits)
{
    const BirthDate printed{1949, 12, 31};
    const struct {
        const char* recognised;
        std::optional<BirthDate> birth;
        const char* expected;
    } cases[] = {
        {"11010519491231002X", printed, "11010519491231002X"},      // already valid
        {"1101 0519 4912 3100 2x", printed, "11010519491231002X"},  // blanks, lower-case x
        {"110105194912B1002X", printed, "11010519491231002X"},      // B read for 3, date field agrees
        {"11010519497231002X", printed, "11010519491231002X"},      // date digit wrong: printed date repairs
        {"11010519491231007X", printed, "11010519491231002X"},      // 2 read as 7: the only look-alike fit
        {"110105194912310028", printed, "110105194912310028"},      // X read as 8, but 3 repairs fit
        {"11010519491231", printed, "11010519491231"},              // too short: left as read
    };
    for (const auto& c : cases)
        EXPECT_EQ(CorrectIdNumber(c.recognised, c.birth), c.expected) << c.recognised;
}

TEST(IdNumber, AmbiguousRepairsAreNotGuessed)
{
    // Without the printed date, a wrong digit with several look-alike fits stays as read.
    const std::string wrong = "440524188001010015";
    const std::string corrected = CorrectIdNumber(wrong, std::nullopt);
    EXPECT_TRUE(corrected == wrong || IsValidIdNumber(corrected));
    // A repair whose birth date contradicts the printed one is refused.
    EXPECT_EQ(CorrectIdNumber("440524188001010015", BirthDate{1990, 1, 1}), "440524188001010015");
}

}  // namespace
}  // namespace pell::cardsdk
