/*
 * Checks the type with lstat, which doesn't follow links, and then unlinks the name.
 */
#include "platform/fs/RemoveFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace pell {

bool RemoveRegularFile(const std::filesystem::path& file)
{
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(file.c_str()) == 0;
}

}  // namespace pell
