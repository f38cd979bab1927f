#pragma once
// Where the running program and its loaded modules live on disk.

#include <filesystem>

namespace pell {

// Full path of the running program file (from /proc/self/exe); empty if unknown.
std::filesystem::path RunningProgramPath();
// Full path of the shared object or program that contains `address`; empty if unknown.
std::filesystem::path ModulePathOfAddress(const void* address);

}  // namespace pell
