/*
 * Shows progress in one of two ways, chosen once in the constructor by whether the stream is a
 * terminal. `open_` records that a redrawn line still lacks its newline, which Finish, also run by
 * the destructor, supplies.
 */
#include "capture/headless/ProgressLine.h"

#include <algorithm>
#include <unistd.h>

namespace pell {

CProgressLine::CProgressLine(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) == 1) {}

CProgressLine::~CProgressLine()
{
    Finish();
}

std::string CProgressLine::BarLine(const std::string& state, int value, int maximum)
{
    constexpr int kWidth = 24;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    const int clamped = std::clamp(value, 0, std::max(maximum, 1));
    // Integer division rounds down: 5 of 10 fills 12 of 24 cells, 1 of 100 none.
    const int filled = maximum > 0 ? clamped * kWidth / maximum : 0;
    return "[" + std::string(size_t(filled), '#') + std::string(size_t(kWidth - filled), '.') + "] " +
           std::to_string(clamped) + "/" + std::to_string(maximum) + " " + state;
}

void CProgressLine::Show(const std::string& state, int value, int maximum)
{
    if (terminal_) {
        // \33[K clears what a longer previous line left behind.
        std::fprintf(out_, "\r%s\33[K", BarLine(state, value, maximum).c_str());
        std::fflush(out_);
        open_ = true;
    } else if (state != lastState_) {
        std::fprintf(out_, "%s\n", state.c_str());
        std::fflush(out_);
    }
    lastState_ = state;
}

void CProgressLine::Finish()
{
    if (open_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        open_ = false;
    }
    lastState_.clear();
}

}  // namespace pell
