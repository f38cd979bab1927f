#pragma once
// UTF-8 to Unicode code points, tolerant of malformed input.

#include <string_view>
#include <string>

namespace pell {

// Decodes `text`; every malformed or overlong sequence becomes U+FFFD, so the
// result has one entry per character a reader would see.
std::u32string DecodeUtf8(std::string_view text);
// One code point as UTF-8; invalid code points become U+FFFD.
std::string EncodeUtf8(char32_t cp);

}  // namespace pell
