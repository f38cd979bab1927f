#pragma once
// The tool's command line is one path: everything after the program name, the
// arguments joined again with single blanks (a caller passes the path unquoted, so
// a path with blanks arrives split).

#include <string>

namespace pell::cardtool {

std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace pell::cardtool
