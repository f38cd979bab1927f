#include "capture/image/pdf/OnePagePdf.h"

#include "capture/image/pdf/PdfWriter.h"

#include <unistd.h>

namespace pell {

bool WriteOnePagePdf(const std::string& jpegPath, const std::string& pdfPath)
{
    PdfWriter writer;
    if (!writer.Open(pdfPath))
        return false;
    const bool added = writer.AddImage(jpegPath) == 1;
    const bool written = writer.Close() == 1;
    if (written && !added)
        ::unlink(pdfPath.c_str());
    return added && written;
}

}  // namespace pell
