#pragma once
// The Chinese characters names and addresses are printed in, as built into the library
// from data/hanzi.txt (made by data/make_hanzi.sh): the 2013 table of general
// standard characters and GB 2312, UTF-8, in lines of 64.

#include <string_view>

namespace pell::cardsdk {

extern const std::string_view kHanzi;

// CJK unified ideographs (basic block and extension A).
inline bool IsHanzi(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

}  // namespace pell::cardsdk
