#pragma once
// One scan mode of the scan-mode list: its name and its enhancement switches.

#include <string>

namespace pell {

struct CaptureMode {
    std::string ModeName;
    bool DetectClr = false;      // automatic colour detection
    bool BrightBalance = false;  // brightness balance
    bool BackClean = false;      // background fade
    bool Text = false;           // text enhancement
    bool Denoice = false;        // noise removal
    bool operator==(const CaptureMode&) const = default;
};

}  // namespace pell
