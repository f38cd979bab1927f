#pragma once
// Writes a multi-page TIFF document one page at a time into a file created anew.
// Each page keeps its own depth, DPI and TIFF codec setting.

#include "platform/picture/Picture.h"
#include "platform/picture/TiffIo.h"

#include <filesystem>

namespace pell {

class CTiffPageWriter {
public:
    CTiffPageWriter() = default;
    ~CTiffPageWriter();
    CTiffPageWriter(const CTiffPageWriter&) = delete;
    CTiffPageWriter& operator=(const CTiffPageWriter&) = delete;

    // Creates the file anew (an existing file is replaced); false when it cannot be.
    bool Open(const std::filesystem::path& file);
    // Appends the picture as the next page; false when nothing is open or it fails.
    bool AddPage(const CPicture& picture);
    // Finishes the document. True when it was open, every page was written and the
    // file was completed.
    bool Close();
    int PageCount() const { return pages_; }
    bool IsOpen() const { return bool(tiff_); }

private:
    TiffHandle tiff_;
    int pages_ = 0;
    bool failed_ = false;
};

}  // namespace pell
