/*
 * Tests ID numbers and repairs misread ones, without any shared state. Recognised text is first
 * cleaned to digits and X, then tested for length, check character and a real birth date. If that
 * fails, candidates with one change are put through the same test.
 */
#include "outside/cardsdk/IdNumber.h"

#include <array>
#include <cstdio>
#include <set>

namespace pell::cardsdk {
namespace {

// Weight i is 2^(17-i) mod 11. Neither a weight nor the difference of two digits is a multiple of
// the prime 11, so changing one digit always changes the check character.
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum mod 11. A 1 followed by sixteen zeros sums to 7, which gives '5'.
constexpr char kCheckCharacters[] = "10X98765432";

// True for an empty text, so callers test the length themselves.
bool AllDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int ToInt(std::string_view digits)
{
    int v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

// Characters a recogniser confuses with each other on ID numbers.
std::string_view LookAlikes(char c)
{
    switch (c) {
    case '0': return "869";
    case '1': return "74";
    case '2': return "7";
    case '3': return "852";
    case '4': return "19";
    case '5': return "63";
    case '6': return "5808";
    case '7': return "12";
    case '8': return "30695";
    case '9': return "840";
    case 'X': return "8";
    default: return "";
    }
}

}  // namespace

char IdCheckCharacter(std::string_view first17)
{
    if (first17.size() != 17 || !AllDigits(first17))
        return 0;
    int sum = 0;
    for (size_t i = 0; i < 17; ++i)
        sum += (first17[i] - '0') * kWeights[i];
    return kCheckCharacters[sum % 11];
}

bool IsRealDate(const BirthDate& d)
{
    if (d.year < 1850 || d.year > 2100 || d.month < 1 || d.month > 12 || d.day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not, so 29 February 1900 is refused.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.day <= kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}

// Looks only at the date digits; the check character plays no part here.
std::optional<BirthDate> BirthDateOfId(std::string_view id)
{
    if (id.size() < 14 || !AllDigits(id.substr(6, 8)))
        return std::nullopt;
    BirthDate d{ToInt(id.substr(6, 4)), ToInt(id.substr(10, 2)), ToInt(id.substr(12, 2))};
    if (!IsRealDate(d))
        return std::nullopt;
    return d;
}

bool IsValidIdNumber(std::string_view id)
{
    return id.size() == 18 && IdCheckCharacter(id.substr(0, 17)) == id[17] && BirthDateOfId(id).has_value();
}

std::string CorrectIdNumber(std::string_view recognised, const std::optional<BirthDate>& printedBirth)
{
    std::string id;
    // Characters that match no case are dropped, which shortens the text and can rule out a repair
    // below.
    for (char c : recognised) {
        if (c >= '0' && c <= '9')
            id += c;
        else if (c == 'X' || c == 'x' || c == 'K' || c == 'k')
            id += 'X';
        else if (c == 'O' || c == 'o' || c == 'D' || c == 'Q')
            id += '0';
        else if (c == 'l' || c == 'I' || c == '|' || c == 'i')
            id += '1';
        else if (c == 'S' || c == 's')
            id += '5';
        else if (c == 'B')
            id += '8';
        else if (c == 'Z' || c == 'z')
            id += '2';
    }
    // X stands only in the last place; elsewhere it is a misread 8.
    for (size_t i = 0; i + 1 < id.size(); ++i)
        if (id[i] == 'X')
            id[i] = '8';
    // The repairs use fixed positions, so a text of another length is returned as cleaned.
    if (IsValidIdNumber(id) || id.size() != 18)
        return id;

    // A set, so that a candidate reached twice counts once: '6' lists '8' twice among its
    // look-alikes.
    std::set<std::string> repairs;
    if (printedBirth && IsRealDate(*printedBirth)) {
        char date[9];
        std::snprintf(date, sizeof date, "%04d%02d%02d", printedBirth->year, printedBirth->month,
                      printedBirth->day);
        // The printed date is tried first and, if the number then checks, wins outright over any
        // look-alike swap.
        std::string candidate = id;
        candidate.replace(6, 8, date);
        if (IsValidIdNumber(candidate))
            return candidate;
    }
    for (size_t i = 0; i < id.size(); ++i) {
        for (char alike : LookAlikes(id[i])) {
            if (alike == 'X' && i != 17)
                continue;
            std::string candidate = id;
            candidate[i] = alike;
            if (!IsValidIdNumber(candidate))
                continue;
            // A candidate whose birth date contradicts the printed one is no repair.
            if (printedBirth && BirthDateOfId(candidate) != printedBirth)
                continue;
            repairs.insert(candidate);
        }
    }
    // A last digit misread for X is tried here, under the same conditions as the swaps above.
    if (id[17] != 'X') {
        std::string candidate = id;
        candidate[17] = 'X';
        if (IsValidIdNumber(candidate) && (!printedBirth || BirthDateOfId(candidate) == printedBirth))
            repairs.insert(candidate);
    }
    // Two or more fitting repairs leave the choice open, so the cleaned text comes back and the
    // caller has to test it again.
    return repairs.size() == 1 ? *repairs.begin() : id;
}

}  // namespace pell::cardsdk
