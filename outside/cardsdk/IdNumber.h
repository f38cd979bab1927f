#pragma once
// Resident ID numbers: 17 digits (region code, birth date YYYYMMDD at positions
// 7–14, sequence number) and a check character by ISO 7064 MOD 11-2 ('0'–'9' or 'X').

#include <optional>
#include <string>
#include <string_view>

namespace pell::cardsdk {

struct BirthDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const BirthDate&) const = default;
};

// The check character for the first 17 digits; 0 when they are not 17 digits.
char IdCheckCharacter(std::string_view first17);
// 18 characters, digits with a matching check character, and a real birth date.
bool IsValidIdNumber(std::string_view id);
// The birth date held in positions 7–14 of an ID number, if it is a real date.
std::optional<BirthDate> BirthDateOfId(std::string_view id);
bool IsRealDate(const BirthDate& date);

// Turns recognised text into an ID number: keeps digits and X (lower-case x and the
// letters commonly read for digits are mapped), then, when the result is not a valid
// number, repairs it where exactly one repair fits: the birth date read from its own
// field put in place of positions 7–14, or one character swapped for a look-alike.
// Returns the valid number, or the cleaned text when no single repair fits.
std::string CorrectIdNumber(std::string_view recognised, const std::optional<BirthDate>& printedBirth);

}  // namespace pell::cardsdk
