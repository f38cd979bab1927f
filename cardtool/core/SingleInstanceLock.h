#pragma once
// The tool's single-instance rule on a desktop session: the first instance holds an
// exclusive lock on a file in the user's runtime folder for its lifetime and listens
// on a local socket beside it; a later instance finds the lock taken and asks the
// first, through that socket, to raise its window.

#include "platform/fs/UniqueFd.h"

#include <filesystem>
#include <string>

namespace pell::cardtool {

class CSingleInstanceLock {
public:
    // `name` names the lock and socket files ("Cardix").
    explicit CSingleInstanceLock(std::string name);

    // True when this process now holds the lock (it is the first instance). The lock
    // is released when the object is destroyed.
    bool TryAcquire();
    bool IsHeld() const { return bool(fd_); }

    std::filesystem::path LockPath() const;
    std::filesystem::path SocketPath() const;

    // $XDG_RUNTIME_DIR when it is a folder owned by the user that no one else may
    // write to, else /tmp/cardix-<uid>, created private
    // to the user; empty when that folder exists but is not the user's own private
    // folder (someone else could then pose as the first instance).
    static std::filesystem::path RuntimeFolder();

private:
    std::string name_;
    std::filesystem::path folder_;
    UniqueFd fd_;
};

}  // namespace pell::cardtool
