/*
 * Lets one process per user hold a named lock, using a lock file in a per-user folder. The
 * constructor picks the folder, which the lock and socket paths share; without one, both paths are
 * empty and TryAcquire fails.
 */
#include "cardtool/core/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace pell::cardtool {

CSingleInstanceLock::CSingleInstanceLock(std::string name) : name_(std::move(name)), folder_(RuntimeFolder()) {}

std::filesystem::path CSingleInstanceLock::RuntimeFolder()
{
    struct stat st {};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
            return runtime;
    }
    const std::filesystem::path fallback = "/tmp/cardix-" + std::to_string(::getuid());
    ::mkdir(fallback.c_str(), 0700);
    // The folder may already exist, so its state decides: lstat refuses a symbolic link, and it
    // must belong to this user with no access for others.
    if (::lstat(fallback.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return fallback;
}

std::filesystem::path CSingleInstanceLock::LockPath() const
{
    return folder_.empty() ? std::filesystem::path() : folder_ / (name_ + ".lock");
}

std::filesystem::path CSingleInstanceLock::SocketPath() const
{
    return folder_.empty() ? std::filesystem::path() : folder_ / (name_ + ".socket");
}

bool CSingleInstanceLock::TryAcquire()
{
    // Locking again through a new descriptor would conflict with our own lock.
    if (fd_)
        return true;
    if (folder_.empty())
        return false;
    // O_CLOEXEC keeps started programs from inheriting the descriptor and holding the lock after
    // the tool exits.
    UniqueFd fd(::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    fd_ = std::move(fd);
    return true;
}

}  // namespace pell::cardtool
