// Prints how long one decode of each small damaged picture takes before it is
// refused (median and slowest of 50), and the peak memory of the whole run: files
// that declare huge pictures, and camera pages cut short. Fuzzers run such inputs
// by the million, so each must stay far below 100 ms.
// Usage: build/bench/pell_bad_picture_bench

#include "bench/support/MedianTiming.h"
#include "platform/picture/Picture.h"
#include "tests/support/DecodeBombs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

struct BadFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A 2592 x 1944 page with detail, encoded and cut to two thirds of its bytes.
BadFile CutPage(pell::PictureFormat format, const char* name)
{
    pell::CPicture page(2592, 1944, 24);
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            page.SetPixelColor(x, y, {uint8_t(x * 7 + y), uint8_t(y * 3), uint8_t((x ^ y) & 0xFF)});
    std::vector<uint8_t> bytes;
    page.Encode(bytes, format);
    bytes.resize(bytes.size() * 2 / 3);
    return {name, bytes};
}

}  // namespace

int main()
{
    std::vector<BadFile> files;
    for (const pell::test::DecodeBomb& bomb : pell::test::DecodeBombs())
        files.push_back({bomb.name, bomb.bytes});
    files.push_back(CutPage(pell::PictureFormat::Jpg, "cut-2592x1944.jpg"));
    files.push_back(CutPage(pell::PictureFormat::Png, "cut-2592x1944.png"));

    constexpr int kRuns = 50;
    std::printf("%-20s %8s %10s %10s  %s\n", "file", "bytes", "median_ms", "max_ms", "result");
    for (const BadFile& f : files) {
        bool decoded = false;
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            pell::CPicture p;
            const auto start = std::chrono::steady_clock::now();
            decoded = p.Decode(f.bytes.data(), f.bytes.size());
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const std::string problem = pell::LastPictureProblem();
        std::printf("%-20s %8zu %10.3f %10.3f  %s\n", f.name.c_str(), f.bytes.size(), pell::bench::Median(ms),
                    *std::max_element(ms.begin(), ms.end()),
                    decoded ? "DECODED" : ("refused: " + problem).c_str());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of the run: %ld MB\n", usage.ru_maxrss / 1024);
    return 0;
}
