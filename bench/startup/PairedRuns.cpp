// Times whole processes side by side: runs two commands in turns (A B, then B A, and so
// on, so that a change in the machine's load touches both alike), each to its end, and
// prints per command the median and the lowest wall time in milliseconds to the
// microsecond, the median CPU time (user + system) and the median peak resident memory;
// then the ratio of the medians and the median of the per-pair ratios (first / second).
// A first, untimed run of each fills the file caches. Commands are shown without the
// folders of their words.
//
// Usage: pell_paired_runs RUNS FIRST-COMMAND... -- SECOND-COMMAND...
// Each command's output goes to /dev/null; a command that exits with a status other than
// 0 is reported and ends the measurement with status 1.

#include "bench/support/MedianTiming.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMb = 0;
};

double Ms(const timeval& t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// One whole run of `command`; false when it could not be started or did not exit with 0.
bool RunOnce(const std::vector<char*>& command, Run& run)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(command[0], command.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    run.peakMb = usage.ru_maxrss / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Series {
    std::vector<char*> command;
    std::vector<double> wall, cpu, peak;
};

// The command with each word's folder left out, to keep the lines short.
std::string Joined(const std::vector<char*>& command)
{
    std::string text;
    for (char* word : command) {
        if (!word)
            continue;
        const std::string w(word);
        const size_t slash = w.find_last_of('/');
        text += (text.empty() ? "" : " ") + (slash == std::string::npos ? w : w.substr(slash + 1));
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    Series series[2];
    int which = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--" && which == 0)
            which = 1;
        else
            series[which].command.push_back(argv[i]);
    }
    if (runs < 1 || series[0].command.empty() || series[1].command.empty()) {
        std::fprintf(stderr, "usage: pell_paired_runs RUNS FIRST-COMMAND... -- SECOND-COMMAND...\n");
        return 2;
    }
    for (Series& s : series)
        s.command.push_back(nullptr);

    std::vector<double> pairRatios;
    for (int i = -1; i < runs; ++i) {
        Run pair[2];
        for (int k = 0; k < 2; ++k) {
            const int s = (i % 2 == 0) ? k : 1 - k;
            if (!RunOnce(series[s].command, pair[s])) {
                std::fprintf(stderr, "pell_paired_runs: %s failed\n", Joined(series[s].command).c_str());
                return 1;
            }
        }
        if (i < 0)
            continue;  // the untimed first run
        for (int s = 0; s < 2; ++s) {
            series[s].wall.push_back(pair[s].wallMs);
            series[s].cpu.push_back(pair[s].cpuMs);
            series[s].peak.push_back(pair[s].peakMb);
        }
        pairRatios.push_back(pair[0].wallMs / pair[1].wallMs);
    }
    using pell::bench::Median;
    for (const Series& s : series) {
        double lowest = s.wall.front();
        for (double w : s.wall)
            lowest = std::min(lowest, w);
        std::printf("%9.3f ms median, %9.3f ms lowest, CPU %9.3f ms, peak %6.1f MB: %s\n", Median(s.wall), lowest,
                    Median(s.cpu), Median(s.peak), Joined(s.command).c_str());
    }
    std::printf("ratio %.3f (medians), %.3f (median of %d paired runs)\n", Median(series[0].wall) / Median(series[1].wall),
                Median(pairRatios), runs);
    return 0;
}
