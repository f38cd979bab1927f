#pragma once
// The files named on the viewer's command line. The capture program passes one
// argument: every path in double quotes, each followed by ";"
// ("\"/scans/page 1.jpg\";\"/scans/b;c.png\";"), so blanks and semicolons inside a
// quoted path belong to it. Entries typed by hand may go without quotes: they run
// to the next ";" and lose the blanks around them, so a plain path with blanks is
// one file. Empty entries are skipped; an unterminated quote runs to the end.

#include <string>
#include <string_view>
#include <vector>

namespace pell::viewer {

std::vector<std::string> ParseFileList(std::string_view text);
// Every argument (without the program name) parsed as a list, in order.
std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments);

}  // namespace pell::viewer
