// Orientation accuracy and speed of KESTRA_GetImageOrientation against Tesseract's own
// orientation detection (`tesseract … --psm 0`), on rendered pages.
//
// Usage: orientation_accuracy [pages=48] [seed=2026] [first page=0] [page width=1000]
//                             [page height=1400] [noise level=1] [largest skew in degrees=0.75]

#include "analysis/PellOCR_Win32.h"
#include "bench/pages/PageGenerator.h"
#include "bench/support/MedianTiming.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using pell::bench::Median;

using Clock = std::chrono::steady_clock;

// Tesseract's "Rotate:" (degrees the page must turn clockwise) as quarter turns, -1 if none.
int TesseractTurns(const std::filesystem::path& png)
{
    // The dash sends the result to standard output, where the pipe reads it, and the quotes keep a
    // temporary path with spaces in one piece.
    const std::string command = "tesseract '" + png.string() + "' - --psm 0 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[256];
    int turns = -1;
    while (fgets(line, sizeof line, pipe)) {
        int degrees = 0;
        // Only a line that begins with "Rotate:" changes the answer, so 270 gives 3 and output
        // without such a line leaves -1.
        if (std::sscanf(line, "Rotate: %d", &degrees) == 1)
            turns = (degrees / 90) % 4;
    }
    pclose(pipe);
    return turns;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes first because it may replace the process: whatever ran before it would run again after
    // the restart.
    pell::RunWithOneOpenMpThread(argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 48;
    const uint32_t seed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 2026u;
    // A page depends on the seed and its index alone, so first page 10 with one page repeats page
    // 10 of a longer run.
    const int first = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    const int pageWidth = argc > 4 ? std::max(100, std::atoi(argv[4])) : 1000;
    const int pageHeight = argc > 5 ? std::max(100, std::atoi(argv[5])) : 1400;
    const double noiseLevel = argc > 6 ? std::max(0.0, std::atof(argv[6])) : 1.0;
    const double maxSkew = argc > 7 ? std::max(0.0, std::atof(argv[7])) : 0.75;
    const bool haveTesseract = std::system("tesseract --version >/dev/null 2>&1") == 0;

    // The process id keeps the pictures of runs going on at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("pell_orientation_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    KESTRA_Initialize();
    int oursRight = 0, theirsRight = 0;
    std::vector<double> oursMs, theirsMs;
    std::printf("%-4s %-8s %-22s %4s %5s %6s %9s %6s %9s\n", "page", "script", "font", "px", "turn", "ours", "ours ms",
                "tess", "tess ms");
    for (int i = first; i < first + pages; ++i) {
        pell::PageRequest request = pell::OrientationRunPage(seed, i);
        // This is the upright size: a page with an odd number of turns comes out with width and
        // height exchanged.
        request.width = pageWidth;
        request.height = pageHeight;
        request.noiseLevel = noiseLevel;
        request.maxSkewDegrees = maxSkew;
        const pell::GeneratedPage page = pell::GeneratePage(request);

        const std::vector<unsigned char> rows = pell::PaddedRows(page.bgr);
        KESTRA_SetImage(page.bgr.cols, page.bgr.rows, 8, 3, rows.data());
        int ours = 0;
        // The clock covers the orientation call alone; padding the rows and handing over the
        // picture stay outside it.
        const auto t0 = Clock::now();
        KESTRA_GetImageOrientation(&ours);
        oursMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Both sides count clockwise quarter turns from 0 to 3, so the comparison is direct and
        // adds 0 or 1.
        oursRight += ours == page.expectedTurns;

        int theirs = -1;
        double tessMs = 0;
        if (haveTesseract) {
            const auto png = dir / ("page" + std::to_string(i) + ".png");
            cv::Mat rgb;
            // Format_RGB888 expects red first, while the page is BGR. The QImage below borrows the
            // pixels of rgb, which must therefore live until save has returned.
            cv::cvtColor(page.bgr, rgb, cv::COLOR_BGR2RGB);
            QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).save(QString::fromStdString(png));
            // Writing the PNG is left out, but the time includes starting the shell and the
            // tesseract process and reading the file, which the library call has no counterpart
            // for.
            const auto t1 = Clock::now();
            theirs = TesseractTurns(png);
            tessMs = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
            theirsMs.push_back(tessMs);
            // A page without an answer has -1, which matches no expected turn, so it counts as
            // wrong and stays in the total.
            theirsRight += theirs == page.expectedTurns;
            std::filesystem::remove(png);
        }
        std::printf("%-4d %-8s %-22s %4d %5d %6d %9.1f %6d %9.1f\n", i,
                    request.script == pell::PageScript::Chinese ? "chinese" : "english",
                    request.fontFamily.toUtf8().constData(), request.pixelSize, page.expectedTurns, ours,
                    oursMs.back(), theirs, tessMs);
        // Shows each row at once even when the output goes to a pipe or a file, where it would
        // otherwise be buffered.
        std::fflush(stdout);
    }
    KESTRA_UnInitialize();
    std::filesystem::remove_all(dir);

    std::printf("\npages %d\n", pages);
    std::printf("KESTRA_GetImageOrientation: accuracy %.1f %% (%d/%d), median %.1f ms per page\n",
                100.0 * oursRight / pages, oursRight, pages, Median(oursMs));
    if (haveTesseract)
        std::printf("tesseract --psm 0:          accuracy %.1f %% (%d/%d), median %.1f ms per page\n",
                    100.0 * theirsRight / pages, theirsRight, pages, Median(theirsMs));
    else
        std::printf("tesseract not installed: no comparison\n");
    return 0;
}
