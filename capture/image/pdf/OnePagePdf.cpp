/*
 * Builds a PDF around a single JPEG, with or without text, and reports success only if both adding
 * and closing succeed.
 */
#include "capture/image/pdf/OnePagePdf.h"

#include "capture/image/pdf/PdfWriter.h"

#include "platform/fs/RemoveFile.h"

namespace pell {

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
