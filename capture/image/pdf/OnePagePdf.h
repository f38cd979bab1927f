#pragma once
// The one-page PDF made at capture time from the JPEG just written.

#include "capture/image/pdf/PageText.h"

#include <string>

namespace pell {

// Writes `pdfPath` holding the picture file `jpegPath` as its only page. True only
// when the page was added and the document was written completely; on failure no
// PDF is left behind. The JPEG is never touched: the caller deletes it on success.
// With `text`, the page carries it as an invisible text layer.
bool WriteOnePagePdf(const std::string& jpegPath, const std::string& pdfPath, const PageText* text = nullptr);

// The one-page PDF made from the JPEG `jpegPath`: the extension of its file name
// replaced by "pdf", or "pdf" added when the file name has none (no "." after its
// first character).
std::string OnePagePdfOf(const std::string& jpegPath);
// The JPEG behind a page saved as "pdf": `path` (its one-page PDF, or a page a burst
// collected) with the extension of its file name replaced by "jpg". A file name
// without an extension is its own JPEG.
std::string PageJpegOf(const std::string& path);

}  // namespace pell
