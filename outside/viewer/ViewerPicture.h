#pragma once
// Opening a file for viewing: any picture type the capture program writes (the
// format found from the content), any page of a multi-page TIFF, and the first page
// of a PDF, which poppler's pdftoppm renders (started without a shell and given at
// most a fixed time).

#include "platform/picture/Picture.h"

#include <string>

namespace pell::viewer {

struct ViewerPicture {
    CPicture Picture;   // 24 bits per pixel when opened
    std::string Error;  // why the file could not be shown; empty when it was opened
    int Page = 0;       // the page shown, from 0
    int Pages = 0;      // pages the file has (a PDF counts as one: only its first is shown)
    bool Opened() const { return Error.empty(); }
};

ViewerPicture OpenForViewing(const std::string& path, int page = 0);

// The first page of a PDF rendered at `dpi`; empty picture and `error` set on failure.
CPicture RenderPdfFirstPage(const std::string& path, int dpi, std::string& error);

}  // namespace pell::viewer
