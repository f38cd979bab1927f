/*
 * Settles on one runtime folder at construction, derives the lock and socket paths from it, and
 * takes a non-blocking flock on the lock file. An empty folder makes both paths empty and every
 * attempt to acquire fail.
 */
#include "cardtool/core/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace pell::cardtool {

CSingleInstanceLock::CSingleInstanceLock(std::string name) : name_(std::move(name)), folder_(RuntimeFolder()) {}

namespace {

// A folder only this user can put entries in: a shared folder (even a sticky one)
// would let another user plant the lock and the socket first.
bool IsUsersPrivateFolder(const char* folder)
{
    struct stat st {};
    return ::stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

}  // namespace

std::filesystem::path CSingleInstanceLock::RuntimeFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && IsUsersPrivateFolder(runtime))
        return runtime;
    struct stat st {};
    const std::filesystem::path fallback = "/tmp/cardix-" + std::to_string(::getuid());
    ::mkdir(fallback.c_str(), 0700);
    // The mkdir result is ignored because the folder may exist from an earlier run; these tests
    // decide. lstat does not follow a symbolic link, so a link under this name fails the directory
    // test.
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
    if (fd_)
        return true;
    if (folder_.empty())
        return false;
    UniqueFd fd(::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    // The flock lasts only while this open file stays open, so the descriptor moves into the
    // member.
    fd_ = std::move(fd);
    return true;
}

}  // namespace pell::cardtool
