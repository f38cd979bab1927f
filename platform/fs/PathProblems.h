#pragma once
// Why a path cannot be used as asked, in words for an error line, and whether two
// paths are one file.

#include <filesystem>
#include <string>

namespace pell {

// Empty when `file` is a regular file this process may read; else the cause: "it is
// a folder", "it is not a regular file" or the system's text ("No such file or
// directory", "Permission denied").
std::string ReadableFileProblem(const std::filesystem::path& file);

// Empty when `folder` is a folder in which this process may create files; else the
// cause: "it is not a folder" or the system's text.
std::string WritableFolderProblem(const std::filesystem::path& folder);

// True when both paths name one existing file (the same device and inode, whatever
// the names, links or folders that lead there).
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace pell
