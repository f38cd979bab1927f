#pragma once
// The command line of the caller program pellcaller.

#include <optional>
#include <string>
#include <vector>

namespace pell {

struct CallerOptions {
    enum class Action { Run, Enable, Close, Reload, Help };
    Action What = Action::Run;
    int Mode = -1;
    std::optional<int> ColorType;   // 0 bw, 1 grey, 2 colour
    std::optional<int> RotateMode;  // 0–3
    int TimeoutSeconds = 0;         // 0: wait without limit
    bool Attach = false;            // do not start the capture program
};

// Parsed options, or an error text for the usage line.
struct ParsedCallerOptions {
    CallerOptions Options;
    std::string Error;
};

ParsedCallerOptions ParseCallerOptions(const std::vector<std::string>& args);
const char* CallerUsage();

}  // namespace pell
