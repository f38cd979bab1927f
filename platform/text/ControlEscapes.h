#pragma once
// Text from outside (a barcode, for one) made safe to print one item per line: no
// control character reaches the terminal, and the escaped text reads back exactly.
//   backslash                 \\
//   line feed, return, tab    \n  \r  \t
//   other C0 controls, DEL    \xHH (two hexadecimal digits, upper case)
//   C1 controls U+0080–U+009F \u0080 … \u009F
// Everything else, other UTF-8 characters included, is kept as it is.

#include <string>
#include <string_view>

namespace pell {

std::string EscapeControlCharacters(std::string_view text);

}  // namespace pell
