// Character accuracy and time per page of KESTRA_Recognize on rendered pages of
// printed Chinese and English text.
//
// Usage: recognition_accuracy [pages=6] [seed=77] [max skew in degrees=0] [noise level=0.3]

#include "analysis/PellOCR_Win32.h"
#include "bench/pages/PageGenerator.h"
#include "bench/pages/TextAccuracy.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    pell::RunWithOneOpenMpThread(argv);
    // The platform must be chosen before QGuiApplication is constructed, since Qt reads the
    // variable there. The final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 6;
    const uint32_t seed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 77u;
    const double skew = argc > 3 ? std::atof(argv[3]) : 0.0;
    const double noise = argc > 4 ? std::atof(argv[4]) : 0.3;

    KESTRA_Initialize();
    std::vector<PaperItem> items(4);
    double accuracySum = 0, secondsSum = 0;
    std::printf("%-4s %-8s %-22s %4s %6s %9s %8s\n", "page", "script", "font", "px", "chars", "accuracy", "seconds");
    for (int i = 0; i < pages; ++i) {
        pell::PageRequest request;
        // Each page has its own seed, in unsigned arithmetic that wraps at 32 bits: with the
        // default 77, page 0 uses 77 and page 1 uses 104806. The same arguments therefore request
        // the same pages.
        request.seed = seed + uint32_t(i) * 104729u;
        request.script = i % 2 == 0 ? pell::PageScript::Chinese : pell::PageScript::English;
        const auto fonts = request.script == pell::PageScript::Chinese ? pell::ChineseFontFamilies()
                                                                       : pell::EnglishFontFamilies();
        // The script alternates with i, so i / 2 counts the pages within one script: pages 0 and 2
        // take the first two Chinese fonts, pages 1 and 3 the first two English ones.
        request.fontFamily = fonts[(i / 2) % fonts.size()];
        // Sizes change every two pages, so both scripts are tried at 40 and at 32 pixels within
        // four pages.
        request.pixelSize = i % 4 < 2 ? 40 : 32;
        request.width = 1000;
        request.height = 600;
        request.maxSkewDegrees = skew;
        request.noiseLevel = noise;
        const pell::GeneratedPage page = pell::GeneratePage(request);

        const std::vector<unsigned char> rows = pell::PaddedRows(page.bgr);
        KESTRA_SetImage(page.bgr.cols, page.bgr.rows, 8, 3, rows.data());
        // Only the recognition call is timed; handing over the image and fetching the text stay
        // outside.
        const auto t0 = std::chrono::steady_clock::now();
        KESTRA_Recognize();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int count = 0;
        KESTRA_OutPutPaperItem(int(items.size()), items.data(), &count);
        QString text;
        for (int k = 0; k < count; ++k)
            text += pell::TextOfCodes(items[k].text, items[k].charCount);
        const QString reference = pell::JoinLines(page.lines);
        const double accuracy = pell::CharacterAccuracy(reference, text);
        // Accuracy is summed per page, so a short page weighs as much as a long one in the final
        // mean.
        accuracySum += accuracy;
        secondsSum += seconds;
        std::printf("%-4d %-8s %-22s %4d %6lld %8.1f%% %8.2f\n", i,
                    request.script == pell::PageScript::Chinese ? "chinese" : "english",
                    request.fontFamily.toUtf8().constData(), request.pixelSize, (long long)reference.size(),
                    100 * accuracy, seconds);
        std::fflush(stdout);
    }
    KESTRA_UnInitialize();
    std::printf("\nKESTRA_Recognize: mean character accuracy %.1f %%, mean %.2f s per page (%d pages, skew up to %.2f degrees, noise level %.2f)\n",
                100 * accuracySum / pages, secondsSum / pages, pages, skew, noise);
    return 0;
}
