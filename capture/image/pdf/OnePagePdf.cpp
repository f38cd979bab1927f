#include "capture/image/pdf/OnePagePdf.h"

#include "capture/image/pdf/PdfWriter.h"

#include "platform/fs/RemoveFile.h"

namespace pell {

namespace {

// Where the extension of the file name in `path` starts (its "."), or npos when the
// file name has none: a "." in a folder name or leading a file name is not one.
size_t ExtensionDot(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && dot > nameStart ? dot : std::string::npos;
}

}  // namespace

std::string OnePagePdfOf(const std::string& jpegPath)
{
    const size_t dot = ExtensionDot(jpegPath);
    return (dot == std::string::npos ? jpegPath : jpegPath.substr(0, dot)) + ".pdf";
}

std::string PageJpegOf(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot) + ".jpg";
}

bool WriteOnePagePdf(const std::string& jpegPath, const std::string& pdfPath, const PageText* text)
{
    PdfWriter writer;
    if (!writer.Open(pdfPath))
        return false;
    const bool added = (text ? writer.AddImage(jpegPath, *text) : writer.AddImage(jpegPath)) == 1;
    const bool written = writer.Close() == 1;
    // Removal waits until the document has been closed.
    if (written && !added)
        RemoveRegularFile(pdfPath);
    return added && written;
}

}  // namespace pell
