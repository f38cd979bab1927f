#pragma once
// Shared pieces of the TIFF codec and the multi-page writer.

#include "platform/picture/Picture.h"

#include <tiffio.h>

#include <memory>

namespace pell {

struct TiffOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
// Open options whose error and warning handlers print nothing: failures are reported
// through results.
std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> QuietTiffOptions();

struct TiffDeleter {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffDeleter>;

// Writes one picture as the current directory of `tiff` and closes the directory.
// `pageNumber` ≥ 0 marks it as that page of a multi-page document.
bool WriteTiffPage(TIFF* tiff, const CPicture& picture, int pageNumber);

}  // namespace pell
