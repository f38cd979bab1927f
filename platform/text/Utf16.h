#pragma once
// UTF-8 and UTF-16 for texts exchanged in UTF-16 message blocks.

#include <string>
#include <string_view>

namespace pell {

// Malformed UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace pell
