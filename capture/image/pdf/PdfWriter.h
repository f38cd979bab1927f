#pragma once
// Writes one PDF document of picture pages, each page streamed to the file as it is
// added, so that the memory needed does not grow with the number of pages. A page
// measures the picture at its resolution (pixels × 72 / DPI points per axis; one
// point per pixel for a picture without a resolution) and shows it whole. JPEG data
// is embedded as it is (never decoded), TIFF pages without loss (1-bit pictures as
// CCITT Group 4, others Flate-compressed), BMP, PNG and GIF pages are re-encoded as
// JPEG in memory. A page may carry an invisible text layer with its recognised words.
// Every document carries the same document information and declares PDF 1.4. One
// writer serves one document: Open, AddImage…, Close.

#include "capture/image/pdf/PageText.h"
#include "capture/image/pdf/PdfFile.h"
#include "capture/image/pdf/PdfPageImage.h"

#include <string>
#include <vector>

namespace pell {

class PdfWriter {
public:
    PdfWriter() = default;
    // Closes (and so writes) a document still open.
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Starts a document for `path`. The file is staged: an existing file there is
    // replaced only when Close completes the document. 0 when the file cannot be
    // created or a document is already open; the writer then stays as it was.
    int Open(const std::string& path);
    // Adds one page holding the picture file at `path`. Accepted are names ending in
    // "bmp", "jpg", "tif", "png" or "gif" (the last three characters, any case); the
    // content decides how the picture is embedded. With a text source set, the page
    // gets the text the source reads from it. 0 when no document is open, the name is
    // not accepted or the file cannot be read as a picture.
    int AddImage(const std::string& path);
    // The same, with the text of the page already recognised (pixels of the picture).
    int AddImage(const std::string& path, const PageText& text);
    // Adds a page holding any picture file, whatever its name (for merges of files the
    // operator chose): the content alone decides. These and AddImage add every page
    // of a multi-page TIFF, in order.
    int AddPicture(const std::string& path);
    // Pages added from now on are given to `source` (borrowed; nullptr: none) for
    // their text layer.
    void SetTextSource(IPageTextSource* source) { textSource_ = source; }
    // Writes the rest of the document into the file and ends it. 1 when a document
    // was open and the whole file was written; 0 when none was open or writing failed
    // (nothing is left then, and a file that was at the path stays).
    int Close();
    // Drops an open document: nothing is written, the path stays as it was.
    void Abandon() { open_ = false; file_.Abandon(); }
    // The errno value of the failed creation or write, 0 when none failed.
    int Error() const { return openError_ ? openError_ : file_.Error(); }

    bool IsOpen() const { return open_; }
    // Pages added with a picture since Open.
    int PageCount() const { return int(pageObjects_.size()); }
    // Pages among them that carry a text layer.
    int TextPageCount() const { return textPages_; }

private:
    int AddPage(const std::string& path, const PageText* text);
    int AddPageOfFile(const std::string& path, const PageText* text);
    // Writes one page showing `image`; its text from `grey` (read by the text source)
    // or `givenText`.
    int AddPageImage(const PdfPageImage& image, GreyPage* grey, const PageText* givenText);

    CPdfFile file_;
    std::string path_;
    bool open_ = false;
    int pagesObject_ = 0;
    int infoObject_ = 0;
    int catalogObject_ = 0;
    int fontObject_ = 0;
    std::vector<int> pageObjects_;
    int textPages_ = 0;
    int openError_ = 0;
    IPageTextSource* textSource_ = nullptr;
};

}  // namespace pell
