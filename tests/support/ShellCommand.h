#pragma once
// Runs a command line through the shell for tests that check files with outside
// tools (qpdf, pdftotext, pdftoppm); its standard output and exit status.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace pell::test {

struct CommandResult {
    int status = -1;  // exit status; -1 when it could not run
    std::string output;
};

inline CommandResult RunShellCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

// Whether `tool` can be found on the search path.
inline bool HaveTool(const std::string& tool)
{
    return RunShellCommand("command -v " + tool + " >/dev/null 2>&1").status == 0;
}

// `text` quoted for the shell.
inline std::string ShellQuoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace pell::test
