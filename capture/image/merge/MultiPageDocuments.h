#pragma once
// Multi-page documents made from the pages of a burst capture or a file selection.
// The caller chooses the path (naming rule, storage folder, extension) and reports
// the result; both functions return the path of the finished document, or an empty
// text when no complete document could be written, in which case the single files
// are all kept. Documents are staged: a file at the path is replaced only by a
// complete document.

#include "capture/image/pdf/PageText.h"

#include <string>
#include <vector>

namespace pell {

// Writes every file of `files` that loads as a picture (format detected from its
// content) as the next page of a new TIFF document at `path`, in list order; files
// that do not load are skipped. Each page keeps its depth, DPI and, for TIFF sources,
// its compression. Empty text when the list is empty, the file cannot be created, no
// page could be written or the document could not be completed (the incomplete file
// is then removed). The source files are not changed.
std::string WriteMultiPageTiff(const std::vector<std::string>& files, const std::string& path);

// Writes one PDF at `path` whose pages are the JPEGs of `files`: for each file whose
// name has a "." after its first character, everything after the last "." is
// replaced by "jpg" (so p1.pdf gives p1.jpg). Only after the document was written
// completely are the JPEGs that became pages deleted; JPEGs that could not be added
// stay. Empty text, with every JPEG kept, when the list is empty, the document cannot
// be created, no page could be added or writing fails. With a text source, every
// page gets an invisible layer of the text the source reads from it.
std::string WriteMultiPagePdf(const std::vector<std::string>& files, const std::string& path,
                              IPageTextSource* textSource = nullptr);

struct MergedPicturesResult {
    bool written = false;
    std::string failedFile;  // the input that could not be placed, or `path` when writing failed
    int error = 0;           // when writing failed: the errno value of the cause, if known
    int textPages = 0;       // pages that carry a text layer
};

// Writes one PDF at `path` whose pages are the picture files of `files`, in order
// (every page of a multi-page TIFF), each read once and streamed to the document;
// the inputs are never changed. Any
// file that cannot be placed stops the merge; no document is left and a file that
// was at `path` stays as it was. With a text source, pages get their text layer as
// above.
MergedPicturesResult WritePdfOfPictures(const std::vector<std::string>& files, const std::string& path,
                                        IPageTextSource* textSource = nullptr);

// The same as one multi-page TIFF: each picture is read once and becomes the next
// page with its depth, DPI and, for TIFF sources, its compression.
MergedPicturesResult WriteTiffOfPictures(const std::vector<std::string>& files, const std::string& path);

}  // namespace pell
