/*
 * Turns the kernel's stat lines for the process and its threads into CPU seconds counted from
 * their start, so a load over a span is the difference of two readings.
 */
#include "bench/capture/window/ThreadCpu.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace pell::bench {

namespace {

// utime + stime (fields 14 and 15) of a stat line; the name in parentheses may hold spaces.
bool ParseStat(const std::string& line, std::string& name, double& seconds)
{
    // The last ')' ends the name even if the name holds one: "7 (a) b) S" gives "a) b".
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;)
        fields.push_back(f);
    // fields[0] is the state (field 3); utime is field 14, stime field 15.
    if (fields.size() < 13)
        return false;
    // The counters are in clock ticks: at 100 per second, 150 + 50 ticks make 2 seconds.
    const double ticks = double(sysconf(_SC_CLK_TCK));
    seconds = (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
    return true;
}

}  // namespace

std::map<int, ThreadTimes> ReadThreadTimes()
{
    std::map<int, ThreadTimes> out;
    std::error_code ec;
    // A thread may end between listing and reading; without a readable line it is left out.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        ThreadTimes t;
        if (std::getline(in, line) && ParseStat(line, t.Name, t.Seconds))
            out[std::stoi(entry.path().filename().string())] = t;
    }
    return out;
}

double ReadProcessSeconds()
{
    std::ifstream in("/proc/self/stat");
    std::string line, name;
    double seconds = 0;
    // Without a parsable line the result stays 0.
    if (std::getline(in, line))
        ParseStat(line, name, seconds);
    return seconds;
}

int CurrentThreadId()
{
    // The kernel's thread id, comparable with the keys of ReadThreadTimes, unlike pthread_self().
    return int(syscall(SYS_gettid));
}

}  // namespace pell::bench
