/*
 * Gives a file its whole content in one step, either through the staged writer or by filling a
 * temporary file and hard-linking it to the final name.
 */
#include "platform/fs/AtomicFile.h"

#include "platform/fs/StagedFile.h"
#include "platform/fs/UniqueFd.h"
#include "platform/fs/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pell {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes)
{
    return WriteFileStaged(file, bytes);
}

bool CreateFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode)
{
    // A bare name has no parent; the temporary file must share the target's file system, as link
    // cannot cross.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::string tmpl = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    UniqueFd fd(::mkostemp(tmpl.data(), O_CLOEXEC));  // created 0600: nobody else reads it meanwhile
    if (!fd)
        return false;
    bool ok = ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), bytes) == 0 && ::fsync(fd.get()) == 0;
    // Close stands first, so an earlier failure cannot skip it.
    ok = fd.Close() && ok;
    int error = 0;
    if (ok && ::link(tmpl.c_str(), file.c_str()) != 0) {
        // Kept because the unlink below may change errno.
        error = errno;
        ok = false;
    }
    ::unlink(tmpl.c_str());
    if (!ok && error)
        errno = error;
    return ok;
}

}  // namespace pell
