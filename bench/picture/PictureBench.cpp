// Timing figures of the file writers on a 2592 × 1944 colour page:
//   jpeg   CPicture::Save as JPEG at quality 80 against a bare tjCompress2 of the same
//          pixels (same subsampling and flags), medians of the same run;
//   pdf    WriteMultiPagePdf of 20 such JPEG pages (the JPEGs are put back between
//          runs, outside the timing); the page files stay in FOLDER for the script to
//          run img2pdf on them;
//   decode ReadBarcodeTexts on the page (Code 128 and QR code on it).
// Prints "name value" lines for bench/picture/run.sh.

#include "capture/image/barcode/BarcodeReading.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "platform/picture/Picture.h"

#include "bench/support/MedianTiming.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using pell::bench::MedianMs;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

void DrawCode(cv::Mat& page, ZXing::BarcodeFormat format, const std::string& text, cv::Rect where)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, where.width, where.height);
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            page.at<cv::Vec3b>(where.y + y, where.x + x) = bits.get(x, y) ? cv::Vec3b(20, 20, 20) : cv::Vec3b(250, 250, 250);
}

// A document as a camera sees it: tinted paper with sensor noise, lines of text-like
// strokes, a photograph, a stamp, a barcode and a QR code. Variant shifts the content.
pell::CPicture DocumentPage(int variant)
{
    cv::Mat page(1944, 2592, CV_8UC3, cv::Scalar(222, 230, 236));
    cv::RNG rng(1234 + variant);
    for (int line = 0; line < 40; ++line) {
        int x = 200 + (variant * 17) % 60;
        const int y = 260 + line * 38;
        while (x < 1500) {
            const int w = rng.uniform(8, 60);
            cv::rectangle(page, cv::Rect(x, y, w, 22), cv::Scalar(40, 35, 30), cv::FILLED);
            x += w + rng.uniform(6, 24);
        }
    }
    cv::Mat photo = page(cv::Rect(1650, 300, 760, 560));
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x)
            photo.at<cv::Vec3b>(y, x) = cv::Vec3b(uint8_t(128 + 100 * std::sin((x + variant * 9) / 40.0)),
                                                 uint8_t(y * 255 / photo.rows), uint8_t(x * 255 / photo.cols));
    cv::circle(page, cv::Point(2000, 1500), 180, cv::Scalar(40, 40, 210), 12);
    DrawCode(page, ZXing::BarcodeFormat::Code128, "INV-2024-" + std::to_string(1000 + variant), cv::Rect(200, 1700, 700, 160));
    DrawCode(page, ZXing::BarcodeFormat::QRCode, "https://example.org/doc/" + std::to_string(variant),
             cv::Rect(1100, 1600, 300, 300));
    cv::Mat noise(page.size(), CV_8SC3);
    rng.fill(noise, cv::RNG::NORMAL, 0, 3);
    cv::add(page, noise, page, cv::noArray(), CV_8UC3);
    cv::flip(page, page, 0);  // picture rows are stored bottom-up
    pell::CPicture picture;
    picture.CreateFromArray(page.data, page.cols, page.rows, 24, int(page.step));
    picture.SetXDPI(300);
    picture.SetYDPI(300);
    picture.SetJpegQuality(80);
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder / "pages");
    const pell::CPicture page = DocumentPage(0);
    const int runs = 15;

    tjhandle tj = tjInitCompress();
    const double bare = MedianMs(runs, [&] {
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(tj, page.GetBits(), page.GetWidth(), page.GetRowBytes(), page.GetHeight(), TJPF_BGR, &out, &size,
                    TJSAMP_420, 80, TJFLAG_BOTTOMUP);
        tjFree(out);
    });
    tjDestroy(tj);
    const fs::path jpeg = folder / "page.jpg";
    const double save = MedianMs(runs, [&] { page.Save(jpeg, pell::PictureFormat::Jpg); });
    std::printf("jpeg_tjcompress2_ms %.2f\njpeg_save_ms %.2f\n", bare, save);

    // 20 pages, kept as masters beside the working copies the merge consumes.
    std::vector<std::string> pages;
    uintmax_t jpegBytes = 0;
    for (int i = 0; i < 20; ++i) {
        const fs::path master = folder / "pages" / ("p" + std::to_string(100 + i) + ".jpg");
        DocumentPage(i).Save(master, pell::PictureFormat::Jpg);
        jpegBytes += fs::file_size(master);
        pages.push_back((folder / ("p" + std::to_string(100 + i) + ".pdf")).string());
    }
    const fs::path pdf = folder / "merged.pdf";
    auto restore = [&] {
        for (int i = 0; i < 20; ++i)
            fs::copy_file(folder / "pages" / ("p" + std::to_string(100 + i) + ".jpg"),
                          folder / ("p" + std::to_string(100 + i) + ".jpg"), fs::copy_options::overwrite_existing);
    };
    bool merged = true;
    const double merge = MedianMs(7, [&] { merged = merged && pell::WriteMultiPagePdf(pages, pdf.string()) == pdf.string(); },
                                  restore);
    std::printf("pdf_merge_20_ms %.2f\npdf_bytes %ju\njpeg_bytes %ju\n", merge, fs::file_size(pdf), jpegBytes);

    std::vector<std::string> found;
    const double decode = MedianMs(5, [&] { found = pell::ReadBarcodeTexts(page); });
    std::printf("barcode_decode_ms %.2f\nbarcodes_found %zu\n", decode, found.size());
    return merged ? 0 : 1;
}
