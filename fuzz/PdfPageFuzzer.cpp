// The check and conversion a picture file goes through before it becomes a PDF page.

#include "capture/image/pdf/PdfPageImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pell::PdfPageImage image;
    pell::GreyPage grey;
    (void)pell::MakePdfPageImage(std::vector<uint8_t>(data, data + size), image, &grey);
    return 0;
}
