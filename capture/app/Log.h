#pragma once
// The program log "log.txt" in the program folder: one time-stamped line per call,
// appended with CR LF. Failures to open or write are swallowed. Callable from any
// thread: each line goes out in a single append write, so lines never interleave.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace pell {

// Appends to ProgramFolder + "log.txt".
void WriteLog(std::string_view text);
// Appends to the given file; WriteLog's workhorse, usable for other logs and tests.
void WriteLogTo(const std::filesystem::path& file, std::string_view text);
// "[%Y-%B-%d %A, %H:%M:%S] " + text + "\r\n" for the given local time.
std::string FormatLogLine(const std::tm& localTime, std::string_view text);

}  // namespace pell
