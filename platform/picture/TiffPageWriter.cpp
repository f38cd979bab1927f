/*
 * Keeps one TIFF file open and adds a page per call; a failed page makes Close report failure even
 * if later pages succeed.
 */
#include "platform/picture/TiffPageWriter.h"

namespace pell {

CTiffPageWriter::~CTiffPageWriter()
{
    Close();
}

bool CTiffPageWriter::Open(const std::filesystem::path& file)
{
    Close();
    auto options = QuietTiffOptions();
    tiff_.reset(TIFFOpenExt(file.c_str(), "w", options.get()));
    pages_ = 0;
    failed_ = false;
    return bool(tiff_);
}

bool CTiffPageWriter::AddPage(const CPicture& picture)
{
    if (!tiff_)
        return false;
    if (!WriteTiffPage(tiff_.get(), picture, pages_)) {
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
    // The flush supplies the result, because TIFFClose, run by the reset, returns nothing.
    const bool flushed = TIFFFlush(tiff_.get()) != 0;
    tiff_.reset();
    return flushed && !failed_;
}

}  // namespace pell
