#include "platform/shell/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace pell {

int RenameNoReplace(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return 0;
    if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 1;
    if (errno != EINVAL && errno != ENOSYS)
        return 0;
    // File systems without renameat2 flags: a hard link fails on an existing
    // target just the same.
    if (link(from.c_str(), to.c_str()) != 0)
        return 0;
    unlink(from.c_str());
    return 1;
}

}  // namespace pell
