#pragma once
// A program's command line as one text, the way the programs of this suite take it:
// the arguments after the program name joined again with single blanks (a caller
// that passes a path unquoted splits it at its blanks; joining puts it together).

#include <string>

namespace pell {

std::string JoinArguments(int argc, const char* const* argv);

}  // namespace pell
