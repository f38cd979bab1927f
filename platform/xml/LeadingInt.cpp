/*
 * Reads a number from the front of a text, digit by digit for integers and through std::from_chars
 * for floats. Both readers skip ASCII blanks first and give 0 when no number follows, so a caller
 * cannot tell unreadable text from a real zero.
 */
#include "platform/xml/LeadingInt.h"

#include <charconv>
#include <cmath>
#include <climits>
#include <cctype>
#include <cstdlib>
#include <string>

namespace pell {

namespace {

std::string_view SkipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    return text.substr(i);
}

}  // namespace

int ParseLeadingInt(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        // Capping after each digit keeps the next multiplication far inside long long, however
        // long the text is. The cap is one above INT_MAX so that "-2147483648" still reaches
        // INT_MIN exactly, while "2147483648" ends as INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float ParseLeadingFloat(std::string_view text)
{
    // strtof is locale-dependent for the decimal point; from_chars is not.
    text = SkipBlanks(text);
    // from_chars accepts a leading minus but not a plus, so the plus is dropped here.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    // Decimal numbers only: from_chars would also take "inf" and "nan".
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == '.'))
        return 0.0f;
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? -HUGE_VALF : HUGE_VALF;
    return ec == std::errc() ? value : 0.0f;
}

}  // namespace pell
