/*
 * Decides whether two pieces of text meet without a space by decoding both and testing the
 * characters on either side of the seam.
 */
#include "capture/image/ocr/WideScript.h"

#include "platform/fonts/Utf8.h"

#include <cstdint>

namespace pell {
namespace {

// Characters that are written without spaces between them.
bool IsWideScript(uint32_t code)
{
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF00 && code <= 0xFFEF) ||
           (code >= 0x20000 && code <= 0x2FFFF);
}

}  // namespace

bool JoinsWithoutSpace(const std::string& before, const std::string& after)
{
    const std::u32string a = DecodeUtf8(before), b = DecodeUtf8(after);
    // An empty side has no character at the seam, and back() or front() on it would be undefined.
    return !a.empty() && !b.empty() && IsWideScript(a.back()) && IsWideScript(b.front());
}

}  // namespace pell
