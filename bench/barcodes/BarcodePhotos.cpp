// Photographs of printed product codes, made here in two independent ways (see
// CodePhoto.h): EAN-13, UPC-A and EAN-8 labels on products, small, curved, blurred,
// noisy, turned and slanted, plus pages that carry a QR code. Each picture is read by
// our decoder and by zbarimg (from zbar-tools); the program prints per family and set
// how many pictures each read right, and how many pictures our decoder reported some
// code more than once.
// Usage: pell_barcode_photos [pictures per family] [first seed]

#include "bench/barcodes/CodePhoto.h"
#include "outside/decoder/Decoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using pell::barcodes::Family;
using pell::barcodes::Photo;

bool Matches(const std::string& read, const std::string& expected)
{
    // zbar reports a UPC-A code as EAN-13 with a leading zero.
    return read == expected || (read.size() == 13 && read[0] == '0' && read.substr(1) == expected);
}

void WritePgm(const cv::Mat& grey, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << grey.cols << ' ' << grey.rows << "\n255\n";
    out.write(reinterpret_cast<const char*>(grey.data), std::streamsize(grey.total()));
}

std::vector<std::string> ZbarTexts(const std::string& path)
{
    std::vector<std::string> texts;
    FILE* pipe = popen(("zbarimg -q --raw '" + path + "' 2>/dev/null").c_str(), "r");
    if (!pipe)
        return texts;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        texts.push_back(text);
    }
    pclose(pipe);
    return texts;
}

struct Count {
    int ours = 0, zbar = 0, repeated = 0, wrong = 0;
    double seconds = 0, slowest = 0;  // our decoder's time, summed and the longest
    void Add(const Count& o)
    {
        seconds += o.seconds;
        slowest = std::max(slowest, o.slowest);
        ours += o.ours;
        zbar += o.zbar;
        repeated += o.repeated;
        wrong += o.wrong;
    }
};

struct Bench {
    int perFamily;
    uint32_t firstSeed;
    bool zbar;
    std::string scratch;  // the picture handed to zbarimg
    std::string keep;     // folder for the pictures our decoder missed; empty: none kept

    Count Run(Photo (*make)(Family, uint32_t), Family family, const char* set) const
    {
        Count count;
        for (int i = 0; i < perFamily; ++i) {
            const uint32_t seed = firstSeed + uint32_t(size_t(family) * 100000 + size_t(i));
            const Photo photo = make(family, seed);
            pell::DecodedTexts texts;
            int found = 0;
            const auto start = std::chrono::steady_clock::now();
            pell::process_codes(photo.grey.data, photo.grey.cols, photo.grey.rows, &texts, &found, 1);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            count.seconds += seconds;
            count.slowest = std::max(count.slowest, seconds);
            const bool read = std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return Matches(t, photo.text); });
            count.ours += read;
            count.repeated += std::set<std::string>(texts.begin(), texts.end()).size() < texts.size();
            // Each picture carries one code (a page may print it twice): any other text is a misreading.
            count.wrong += std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return !Matches(t, photo.text); });
            if (zbar || (!read && !keep.empty()))
                WritePgm(photo.grey, scratch);
            if (zbar) {
                const std::vector<std::string> theirs = ZbarTexts(scratch);
                count.zbar += std::any_of(theirs.begin(), theirs.end(), [&](const std::string& t) { return Matches(t, photo.text); });
            }
            if (!read && !keep.empty()) {
                // Named by set, family, seed and what the code says ('/' of web addresses as '_').
                std::string name = std::string(set) + "_" + std::to_string(int(family)) + "_" + std::to_string(seed) + "_" + photo.text;
                std::replace(name.begin(), name.end(), '/', '_');
                std::rename(scratch.c_str(), (keep + "/" + name + ".pgm").c_str());
            }
        }
        return count;
    }
};

void PrintCount(const Count& c, bool zbar)
{
    std::printf(" %6d %7s %4d %5d  |", c.ours, zbar ? std::to_string(c.zbar).c_str() : "n/a", c.repeated, c.wrong);
}

}  // namespace

int main(int argc, char** argv)
{
    Bench bench;
    bench.perFamily = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    bench.firstSeed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    bench.keep = argc > 3 ? argv[3] : "";
    bench.zbar = std::system("command -v zbarimg >/dev/null 2>&1") == 0;
    bench.scratch = "/tmp/pell_barcode_photo_" + std::to_string(getpid()) + ".pgm";
    std::printf("%d pictures per family and set; ours / zbarimg = pictures whose code was read, rep = pictures "
                "with some code reported twice, wrong = pictures with a text that is not their code (ours)\n",
                bench.perFamily);
    std::printf("%-20s | %-26s | %-26s |\n", "", "set 1: labels", "set 2: traced");
    std::printf("%-20s |%s|%s\n", "family", "   ours zbarimg  rep wrong  ", "   ours zbarimg  rep wrong  ");
    Count all[2];
    for (Family family : pell::barcodes::kFamilies) {
        const Count first = bench.Run(pell::barcodes::LabelPhoto, family, "labels");
        const Count second = bench.Run(pell::barcodes::TracedPhoto, family, "traced");
        std::printf("%-20s |", pell::barcodes::FamilyName(family));
        PrintCount(first, bench.zbar);
        PrintCount(second, bench.zbar);
        std::printf("\n");
        all[0].Add(first);
        all[1].Add(second);
    }
    std::printf("%-20s |", "all");
    PrintCount(all[0], bench.zbar);
    PrintCount(all[1], bench.zbar);
    std::printf("\n");
    const int pictures = bench.perFamily * int(pell::barcodes::kFamilies.size());
    std::printf("our decoder: mean %.0f ms, slowest %.0f ms a picture (set 1, 1024 × 768); mean %.0f ms, slowest %.0f ms "
                "(set 2, 1280 × 960)\n",
                1000 * all[0].seconds / pictures, 1000 * all[0].slowest, 1000 * all[1].seconds / pictures,
                1000 * all[1].slowest);
    std::remove(bench.scratch.c_str());
    return 0;
}
