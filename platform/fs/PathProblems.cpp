/*
 * Asks the system about paths, following links; an empty text means no problem, and an answer
 * holds only for the moment of the call.
 */
#include "platform/fs/PathProblems.h"

#include "platform/fs/StagedFile.h"
#include "platform/fs/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pell {

std::string ReadableFileProblem(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return ErrorText(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    // Tested before the open, which would block on a FIFO without a writer.
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    return fd ? std::string() : ErrorText(errno);
}

std::string WritableFolderProblem(const std::filesystem::path& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return ErrorText(errno);
    if (!S_ISDIR(info.st_mode))
        return "it is not a folder";
    // A new entry needs both write and search permission on the folder.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : ErrorText(errno);
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    struct stat first {}, second {};
    // Inode numbers are unique only within one device; a missing file gives false, even against
    // itself.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace pell
