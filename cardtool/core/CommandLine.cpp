/*
 * Rebuilds one path from the arguments: "/a/my" and "card.bmp" become "/a/my card.bmp".
 */
#include "cardtool/core/CommandLine.h"

namespace pell::cardtool {

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace pell::cardtool
