// Prints how long a picture file takes to become a PDF page with its copy for
// recognition (median of 9), for the large pages that cost most per pixel: sparse
// black-and-white pages that a kilobyte of Group 4 data declares, a tall narrow
// colour strip and a large 1-bit PNG.
// Usage: build/bench/pell_pdf_page_bench

#include "bench/support/MedianTiming.h"
#include "capture/image/pdf/PdfPageImage.h"
#include "platform/picture/Picture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Page {
    std::string name;
    std::vector<uint8_t> bytes;
};

Page Encoded(const char* name, int width, int height, int bpp, pell::PictureFormat format)
{
    pell::CPicture picture(width, height, bpp);
    // A line of ink every 64 rows, so that the page is not one run.
    for (int y = 0; y < height; y += 64)
        for (int x = width / 4; x < width * 3 / 4; ++x)
            picture.SetPixelColor(x, y, {0, 0, 0});
    if (bpp == 1)
        picture.SetTiffCodec(pell::TiffCodec::CcittG4);
    Page page{name, {}};
    picture.Encode(page.bytes, format);
    return page;
}

}  // namespace

int main()
{
    const std::vector<Page> pages = {
        Encoded("g4-11520x3847.tif", 11520, 3847, 1, pell::PictureFormat::Tif),
        Encoded("g4-11585x11585.tif", 11585, 11585, 1, pell::PictureFormat::Tif),
        Encoded("rgb-13x23305.tif", 13, 23305, 24, pell::PictureFormat::Tif),
        Encoded("bw-7000x5000.png", 7000, 5000, 1, pell::PictureFormat::Png),
    };
    std::printf("%-20s %9s %10s  %s\n", "file", "bytes", "median_ms", "result");
    for (const Page& page : pages) {
        bool made = false;
        const double ms = pell::bench::MedianMs(9, [&] {
            pell::PdfPageImage image;
            pell::GreyPage grey;
            made = pell::MakePdfPageImage(std::vector<uint8_t>(page.bytes), image, &grey);
        });
        std::printf("%-20s %9zu %10.1f  %s\n", page.name.c_str(), page.bytes.size(), ms, made ? "page" : "refused");
    }
    return 0;
}
