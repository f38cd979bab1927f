#pragma once
// Writes a file so that its target is either left as it was or replaced by the whole
// new content. The bytes go to a temporary file in the target's folder, which Commit
// flushes to disk and renames over the target; a staged file abandoned (or destroyed
// before Commit) is removed and the target is untouched.
//
// A target that exists and is no regular file (a device such as /dev/null, a named
// pipe) is written in place and never renamed over or removed. A symbolic link is
// followed: the file it names is replaced, the link stays.

#include "platform/fs/UniqueFd.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pell {

class CStagedFile {
public:
    CStagedFile() = default;
    ~CStagedFile() { Abandon(); }
    CStagedFile(CStagedFile&& other) noexcept;
    CStagedFile& operator=(CStagedFile&& other) noexcept;
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;

    // Starts writing `target`. False (with Error() set) when the folder is missing or
    // not writable; a file still open is abandoned first.
    bool Open(const std::filesystem::path& target);
    bool IsOpen() const { return bool(fd_); }
    // The descriptor to write (and, for a temporary file, to read back); -1 when closed.
    int Fd() const { return fd_.get(); }
    // Writes all of `bytes` at the current position; false (Error() set) on failure.
    bool Write(std::string_view bytes);
    // Flushes, closes and puts the file in place. False (Error() set, target kept)
    // when anything fails; the temporary file is then removed.
    bool Commit();
    // Closes and removes the temporary file; the target stays as it was.
    void Abandon();
    // Marks the content as failed (a write done through Fd() that failed) with the
    // cause `error` (an errno value); Commit then abandons.
    void Fail(int error);

    // The errno value of the first failure, 0 when there was none.
    int Error() const { return error_; }
    // True when the target is written in place (not a regular file).
    bool InPlace() const { return inPlace_; }

private:
    UniqueFd fd_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    bool inPlace_ = false;
    int error_ = 0;
};

// `bytes` as the whole content of `file`, staged as above. False with errno set to
// the cause when it could not be written; the old file then stays.
bool WriteFileStaged(const std::filesystem::path& file, std::string_view bytes);

// The text of an errno value ("No space left on device").
std::string ErrorText(int error);

}  // namespace pell
