#include "platform/fs/StagedFile.h"

#include "platform/fs/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pell {

namespace {

// The file a target names: a symbolic link's final target, else the target itself.
std::filesystem::path ResolveLinks(const std::filesystem::path& target)
{
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return target;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(target, ec);
    return ec ? target : real;
}

}  // namespace

CStagedFile::CStagedFile(CStagedFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      inPlace_(other.inPlace_),
      error_(other.error_)
{
}

CStagedFile& CStagedFile::operator=(CStagedFile&& other) noexcept
{
    if (this != &other) {
        Abandon();
        fd_ = std::move(other.fd_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        inPlace_ = other.inPlace_;
        error_ = other.error_;
    }
    return *this;
}

bool CStagedFile::Open(const std::filesystem::path& target)
{
    Abandon();
    error_ = 0;
    target_ = ResolveLinks(target);
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    inPlace_ = exists && !S_ISREG(existing.st_mode);
    if (exists && S_ISDIR(existing.st_mode)) {
        error_ = EISDIR;
        return false;
    }
    if (inPlace_) {
        fd_ = UniqueFd(::open(target_.c_str(), O_WRONLY | O_CLOEXEC));
        if (!fd_)
            error_ = errno;
        return bool(fd_);
    }
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = UniqueFd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd_) {
        error_ = errno;
        return false;
    }
    temporary_ = pattern;
    // The file being replaced keeps its permissions; a new file gets the usual 0666
    // less the umask rather than mkstemp's 0600.
    if (exists) {
        ::fchmod(fd_.get(), existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd_.get(), 0666 & ~mask);
    }
    return true;
}

bool CStagedFile::Write(std::string_view bytes)
{
    if (!fd_ || error_)
        return false;
    error_ = WriteAll(fd_.get(), bytes);
    return error_ == 0;
}

void CStagedFile::Fail(int error)
{
    if (!error_)
        error_ = error ? error : EIO;
}

bool CStagedFile::Commit()
{
    if (!fd_) {
        Fail(EBADF);
        return false;
    }
    if (!error_ && !inPlace_ && ::fsync(fd_.get()) != 0)
        error_ = errno;
    if (!fd_.Close() && !error_)
        error_ = errno;
    if (!error_ && !inPlace_ && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        error_ = errno;
    if (error_) {
        Abandon();
        return false;
    }
    temporary_.clear();
    return true;
}

void CStagedFile::Abandon()
{
    fd_.Close();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool WriteFileStaged(const std::filesystem::path& file, std::string_view bytes)
{
    CStagedFile staged;
    if (staged.Open(file) && staged.Write(bytes) && staged.Commit())
        return true;
    errno = staged.Error();
    return false;
}

std::string ErrorText(int error)
{
    char text[256];
    return ::strerror_r(error, text, sizeof text);  // GNU form: the text, thread-safe
}

}  // namespace pell
