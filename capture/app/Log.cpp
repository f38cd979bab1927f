/*
 * Appends time-stamped lines to a log file. WriteLog picks the file in the program folder,
 * WriteLogTo takes the local time and has FormatLogLine build the whole line before the file is
 * opened. The file is opened and closed again for each line, so no handle is shared between
 * callers.
 */
#include "capture/app/Log.h"

#include "capture/app/AntGhazi.h"
#include "platform/fs/UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

namespace pell {

std::string FormatLogLine(const std::tm& localTime, std::string_view text)
{
    char stamp[128];
    // strftime returns 0 when the stamp does not fit the buffer; the line then starts with the
    // text itself.
    size_t n = std::strftime(stamp, sizeof stamp, "[%Y-%B-%d %A, %H:%M:%S] ", &localTime);
    std::string line(stamp, n);
    line.append(text);
    line += "\r\n";
    return line;
}

void WriteLogTo(const std::filesystem::path& file, std::string_view text)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local))
        return;
    const std::string line = FormatLogLine(local, text);
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd)
        return;
    // One write call per line: O_APPEND makes it land whole at the end of the file.
    [[maybe_unused]] ssize_t written = ::write(fd.get(), line.data(), line.size());
}

void WriteLog(std::string_view text)
{
    // The path is worked out once, on the first call; the language makes concurrent first calls
    // wait for it.
    static const std::filesystem::path logFile = CAntGhazi().GetModuleFolder() + "/log.txt";
    WriteLogTo(logFile, text);
}

}  // namespace pell
