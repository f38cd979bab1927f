#include "platform/shell/ProcessLauncher.h"

#include "platform/fault/CatchAll.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace pell {

int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 std::function<void(int)> onExit)
{
    return StartProgramIn(program, arguments, std::string(), std::move(onExit));
}

int StartProgramIn(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDirectory, std::function<void(int)> onExit)
{
    if (program.empty())
        return -1;
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(program);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child starts in its own process group so that a terminal's signals to
    // the capture program do not end the tools it started.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    pid_t pid = -1;
    const bool hasSlash = program.find('/') != std::string::npos;
    const int rc = hasSlash ? posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                            : posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return -1;
    std::thread([pid, onExit = std::move(onExit)] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // What the handler throws ends the handler, not the program.
        if (onExit)
            CatchAll([&] { onExit(status); });
    }).detach();
    return int(pid);
}

// A result of 1 means that xdg-open was started, not that the file was opened.
int OpenWithDefaultApplication(const std::string& path)
{
    if (path.empty())
        return 0;
    return StartProgram("xdg-open", {path}) > 0 ? 1 : 0;
}

}  // namespace pell
