#pragma once
// Runs a program with an argument vector (no shell), waits for it and returns its
// exit status (-1 when it could not be started or did not exit normally); its
// standard output is collected in `output` when given, its errors are dropped.

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pell::test {

inline int RunProgram(std::vector<std::string> args, std::string* output = nullptr)
{
    if (args.empty())
        return -1;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE* captured = std::tmpfile();
    if (!captured)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(captured), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc == 0)
        while (waitpid(pid, &status, 0) < 0) {
        }
    if (output) {
        output->clear();
        std::rewind(captured);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, captured)) > 0)
            output->append(buffer, n);
    }
    std::fclose(captured);
    if (rc != 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Whether a program can be started at all (it is installed).
inline bool HaveProgram(const std::string& name, const std::string& versionFlag = "--version")
{
    return RunProgram({name, versionFlag}) >= 0;
}

}  // namespace pell::test
