#pragma once
// The progress of a wait on standard error: on a terminal one line redrawn in place
// with a bar; otherwise a plain line each time the state text changes, so logs stay
// short.

#include <cstdio>
#include <string>

namespace pell {

class CProgressLine {
public:
    explicit CProgressLine(std::FILE* out);
    ~CProgressLine();
    CProgressLine(const CProgressLine&) = delete;
    CProgressLine& operator=(const CProgressLine&) = delete;

    // `state` e.g. "page 1 of 2: detecting"; `value` of `maximum` fills the bar.
    void Show(const std::string& state, int value, int maximum);
    // Ends a redrawn line so that following output starts on a line of its own.
    void Finish();

    // The text of a redrawn line (without the leading carriage return).
    static std::string BarLine(const std::string& state, int value, int maximum);

private:
    std::FILE* out_;
    bool terminal_;
    bool open_ = false;
    std::string lastState_;
};

}  // namespace pell
