// Helper of WrittenFilesCheck.sh.
//   FOLDER       writes one file of every kind the capture program produces, for the
//                check by independent readers. Each name says what it holds:
//                <kind>_<depth>.<ext>, pictures 301 × 203 pixels at 300 × 200 DPI, plus
//                a three-page TIFF (doc.tif), a four-page PDF (doc.pdf) and a one-page
//                PDF (one.pdf).
//   --copy IN OUT reads IN with our decoders and writes it as PNG to OUT (alpha, depth
//                and DPI kept), printing "width height bpp xdpi ydpi", so that files
//                made by another encoder can be compared with what we read.

#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/pdf/OnePagePdf.h"
#include "capture/image/pdf/PdfWriter.h"
#include "platform/picture/Picture.h"

#include <cstdio>
#include <string>

namespace {

using pell::CPicture;
using pell::PictureFormat;

CPicture Sample(int bpp)
{
    CPicture p(301, 203, 24);
    for (int y = 0; y < p.GetHeight(); ++y)
        for (int x = 0; x < p.GetWidth(); ++x) {
            uint8_t* px = p.Row(y) + 3 * x;
            px[0] = uint8_t(x);
            px[1] = uint8_t(y);
            px[2] = uint8_t((x / 20 + y / 20) % 2 ? 230 : 20);
        }
    if (bpp == 8)
        p.GrayScale();
    if (bpp == 1)
        p.Threshold(100);
    p.SetXDPI(300);
    p.SetYDPI(200);
    return p;
}

bool Save(const std::string& folder, const char* name, int bpp, PictureFormat format,
          pell::TiffCodec codec = pell::TiffCodec::None)
{
    CPicture p = Sample(bpp);
    p.SetTiffCodec(codec);
    p.SetJpegQuality(80);
    const bool ok = p.Save(folder + "/" + name, format);
    if (!ok)
        std::fprintf(stderr, "could not write %s\n", name);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--copy") {
        CPicture p;
        if (!p.Load(argv[2]) || !p.Save(argv[3], PictureFormat::Png))
            return 1;
        std::printf("%d %d %d %d %d\n", p.GetWidth(), p.GetHeight(), p.GetBpp(), p.GetXDPI(), p.GetYDPI());
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER | --copy IN OUT\n", argv[0]);
        return 2;
    }
    const std::string f = argv[1];
    bool ok = true;
    for (int bpp : {1, 8, 24}) {
        const std::string depth = std::to_string(bpp);
        ok &= Save(f, ("bmp_" + depth + ".bmp").c_str(), bpp, PictureFormat::Bmp);
        ok &= Save(f, ("png_" + depth + ".png").c_str(), bpp, PictureFormat::Png);
        ok &= Save(f, ("gif_" + depth + ".gif").c_str(), bpp, PictureFormat::Gif);
        ok &= Save(f, ("tif_" + depth + ".tif").c_str(), bpp, PictureFormat::Tif,
                   bpp == 1 ? pell::TiffCodec::CcittG4 : pell::TiffCodec::None);
    }
    ok &= Save(f, "jpg_8.jpg", 8, PictureFormat::Jpg);
    ok &= Save(f, "jpg_24.jpg", 24, PictureFormat::Jpg);
    ok &= Save(f, "tifnone_1.tif", 1, PictureFormat::Tif);

    ok &= pell::WriteMultiPageTiff({f + "/jpg_24.jpg", f + "/tif_1.tif", f + "/png_8.png"}, f + "/doc.tif") ==
          f + "/doc.tif";
    {
        pell::PdfWriter writer;
        ok &= writer.Open(f + "/doc.pdf") == 1;
        for (const char* page : {"jpg_24.jpg", "tif_1.tif", "tif_8.tif", "png_24.png"})
            ok &= writer.AddImage(f + "/" + page) == 1;
        ok &= writer.Close() == 1;
    }
    ok &= pell::WriteOnePagePdf(f + "/jpg_8.jpg", f + "/one.pdf");
    return ok ? 0 : 1;
}
