#pragma once
// "Merge PDF" on the file list's selection: the selected pictures, in list order,
// as the pages of one new PDF in the storage folder, named after the UTC time of
// the merge. A name already taken (a second merge within the same second, or any
// file of that name) gets "_1", "_2", … so no document is ever replaced.

#include <ctime>
#include <string>
#include <vector>

namespace pell {

// "<folder>/YYYYMMDDhhmmss" from `now` in UTC, without extension.
std::string MergedPdfBaseName(const std::string& folder, std::time_t now);

struct MergedPdf {
    std::string Path;  // empty when no document was written
    int Pages = 0;
};

// Writes the pages. Files the PDF writer refuses (not a BMP, JPEG, TIFF, PNG or GIF
// picture, or unreadable) are left out; with no page at all, or when the document
// cannot be written, no file is left behind. The source files are never changed.
MergedPdf MergePicturesToPdf(const std::vector<std::string>& files, const std::string& folder, std::time_t now);

}  // namespace pell
