#pragma once
// Integer reading of settings files: leading blanks skipped, an optional sign, then
// decimal digits up to the first non-digit; text without leading digits gives 0.
// Values beyond the 32-bit range saturate instead of wrapping.

#include <string_view>

namespace pell {

int ParseLeadingInt(std::string_view text);
// Same rule with a fractional part and exponent allowed ("96.5", " 300dpi" → 300).
float ParseLeadingFloat(std::string_view text);

}  // namespace pell
