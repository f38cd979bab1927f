#pragma once
// Starting other programs: always with an argument vector through posix_spawn,
// never through a shell, so a path can never become a command. Children are
// reaped by a small waiter thread so none is left a zombie.

#include <functional>
#include <string>
#include <vector>

namespace pell {

// Starts `program` (a path, or a name looked up in PATH) with the given arguments
// (without argv[0]). `onExit`, when given, runs on the waiter thread with the
// exit status after the child has ended. Returns the child's pid, or -1.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                 std::function<void(int status)> onExit = {});

// The same, with the child started in `workingDirectory` (empty: this program's).
int StartProgramIn(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDirectory, std::function<void(int status)> onExit = {});

// Opens a file or folder with the desktop's default application ("xdg-open").
int OpenWithDefaultApplication(const std::string& path);

}  // namespace pell
