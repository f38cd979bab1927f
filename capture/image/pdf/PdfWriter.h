#pragma once
// Writes one PDF document of picture pages on libharu: one page per picture, the
// page as large in points as the picture is in pixels, the picture at the origin.
// JPEG data is embedded as it is (never decoded), TIFF pages are embedded without loss
// (1-bit pictures as CCITT Group 4, others Flate-compressed), BMP, PNG and GIF pages are
// re-encoded as JPEG in memory. Every document carries the same document information
// and declares PDF 1.4. One writer serves one document: Open, AddImage…, Close.

#include "platform/fs/UniqueFd.h"

#include <hpdf.h>

#include <string>

namespace pell {

class PdfWriter {
public:
    PdfWriter();
    // Closes (and so writes) a document still open.
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Creates the file (an existing file is replaced) and starts a document. 0 when the
    // file cannot be created or a document is already open; the writer then stays
    // as it was.
    int Open(const std::string& path);
    // Adds one page holding the picture file at `path`. Accepted are names ending in
    // "bmp", "jpg", "tif", "png" or "gif" (the last three characters, any case); the
    // content decides how the picture is embedded. 0 when no document is open, the
    // name is not accepted or the file cannot be read as a picture.
    int AddImage(const std::string& path);
    // Writes the document into the file and ends it. 1 when a document was open and
    // the whole file was written; 0 when none was open or writing failed (the
    // incomplete file is then removed).
    int Close();

    bool IsOpen() const { return open_; }
    // Pages added with a picture since Open.
    int PageCount() const { return pages_; }

private:
    HPDF_Image LoadImage(const std::string& path, unsigned& width, unsigned& height);

    HPDF_Doc pdf_ = nullptr;
    UniqueFd file_;
    std::string path_;
    bool open_ = false;
    int pages_ = 0;
};

}  // namespace pell
