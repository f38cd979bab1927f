#include "platform/picture/TiffPageWriter.h"

#include <cerrno>
#include <unistd.h>

namespace pell {

CTiffPageWriter::~CTiffPageWriter()
{
    Abandon();
}

bool CTiffPageWriter::Open(const std::filesystem::path& file)
{
    Abandon();
    pages_ = 0;
    failed_ = false;
    if (!staged_.Open(file))
        return false;
    // libtiff closes the descriptor it is given; the staged file keeps its own.
    const int fd = ::dup(staged_.Fd());
    if (fd < 0) {
        staged_.Fail(errno);
        staged_.Abandon();
        return false;
    }
    auto options = QuietTiffOptions();
    tiff_.reset(TIFFFdOpenExt(fd, file.c_str(), "w", options.get()));
    if (!tiff_) {
        ::close(fd);
        staged_.Fail(errno);
        staged_.Abandon();
        return false;
    }
    return true;
}

bool CTiffPageWriter::AddPage(const CPicture& picture)
{
    if (!tiff_)
        return false;
    errno = 0;
    if (!WriteTiffPage(tiff_.get(), picture, pages_)) {
        staged_.Fail(errno);
        failed_ = true;
        return false;
    }
    ++pages_;
    return true;
}

bool CTiffPageWriter::Close()
{
    if (!tiff_)
        return false;
    errno = 0;
    const bool flushed = TIFFFlush(tiff_.get()) != 0;
    if (!flushed)
        staged_.Fail(errno);
    tiff_.reset();
    if (!flushed || failed_ || pages_ == 0) {
        staged_.Fail(pages_ == 0 ? ENODATA : EIO);
        staged_.Abandon();
        return false;
    }
    return staged_.Commit();
}

void CTiffPageWriter::Abandon()
{
    tiff_.reset();
    staged_.Abandon();
}

}  // namespace pell
