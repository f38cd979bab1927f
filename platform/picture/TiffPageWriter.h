#pragma once
// Writes a multi-page TIFF document one page at a time. The document is staged (see
// CStagedFile): an existing file at the path is replaced only when Close completes
// the document, and a document that fails or is never closed leaves nothing behind.
// Each page keeps its own depth, DPI and TIFF codec setting.

#include "platform/picture/Picture.h"
#include "platform/fs/StagedFile.h"
#include "platform/picture/TiffIo.h"

#include <filesystem>

namespace pell {

class CTiffPageWriter {
public:
    CTiffPageWriter() = default;
    ~CTiffPageWriter();
    CTiffPageWriter(const CTiffPageWriter&) = delete;
    CTiffPageWriter& operator=(const CTiffPageWriter&) = delete;

    // Starts the document; false when it cannot be written there (see Error).
    bool Open(const std::filesystem::path& file);
    // Appends the picture as the next page; false when nothing is open or it fails.
    bool AddPage(const CPicture& picture);
    // Finishes the document and puts it in place. True when it was open, every page
    // was written, at least one page was added and the file was completed.
    bool Close();
    // Ends the document without writing it: the path stays as it was.
    void Abandon();
    // The errno value of the write that failed, 0 when none did.
    int Error() const { return staged_.Error(); }
    int PageCount() const { return pages_; }
    bool IsOpen() const { return bool(tiff_); }

private:
    CStagedFile staged_;
    TiffHandle tiff_;
    int pages_ = 0;
    bool failed_ = false;
};

}  // namespace pell
