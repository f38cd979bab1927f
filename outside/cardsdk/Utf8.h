#pragma once
// Small UTF-8 helpers for recognised texts.

#include <string>
#include <string_view>
#include <vector>

namespace pell::cardsdk {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
// CJK unified ideographs (basic block and extension A).
bool IsHanzi(char32_t c);

}  // namespace pell::cardsdk
