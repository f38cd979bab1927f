// Per-component trace of the orientation vote on one rendered page: every examined
// component with the engine's reading and confidence at each turn, and whether its
// answer would be right. Continues past the first confident component (up to `limit`
// components) so the engine's precision on the page can be read off.
//
// Usage: orientation_trace <page index as in orientation_accuracy> [limit=60] [seed=2026]
// Environment: PELL_TRACE_PAGE (a page of one's own choosing, see below), PELL_TRACE_DUMP=<dir>
// (each crop as the upright turn sees it, enlarged), PELL_TRACE_BEFORE=<n> (the engine
// first decides the n pages before), PELL_TRACE_TURNED=1 (the turned readings' scores
// behind each confidence), PELL_TRACE_INK=1 (the size of the ink the engine read),
// PELL_TRACE_SIZE=<width>x<height> (the page size given to orientation_accuracy),
// PELL_TRACE_FILE=<png> (a picture instead, upright, turned <page> times counter-clockwise;
// PELL_TRACE_SCALE=<factor> scales it first, PELL_TRACE_SMALL=1 shows it as the set real-small
// of orientation_accuracy does), PELL_TRACE_HARD=<low-res|old-book|phone> (page <page>
// of that set of orientation_accuracy instead), PELL_TRACE_SAVE=<png> (saves the page traced).

#include "analysis/orientation/OrientationDetector.h"
#include "analysis/orientation/RotateImage.h"
#include "analysis/recognition/CharacterCrop.h"
#include "analysis/recognition/Recognition.h"
#include "analysis/threshold/GreyImage.h"
#include "bench/orientation/HardPages.h"
#include "bench/pages/PageGenerator.h"
#include "outside/ocr/RecogDll.h"

#include <opencv2/core/types_c.h>
#include <opencv2/imgproc.hpp>

#include <QGuiApplication>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    pell::RunWithOneOpenMpThread(argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orientation_trace <page> [limit] [seed]\n");
        return 2;
    }
    const int i = std::atoi(argv[1]);
    const int limit = argc > 2 ? std::atoi(argv[2]) : 60;
    const uint32_t seed = argc > 3 ? uint32_t(std::strtoul(argv[3], nullptr, 10)) : 2026u;

    // The same pages as orientation_accuracy's.
    const auto requestOf = [seed](int index) {
        pell::PageRequest request = pell::OrientationRunPage(seed, index);
        // PELL_TRACE_SIZE=<width>x<height>: pages of another size.
        if (const char* size = std::getenv("PELL_TRACE_SIZE"))
            std::sscanf(size, "%dx%d", &request.width, &request.height);
        return request;
    };
    pell::PageRequest request = requestOf(i);
    // PELL_TRACE_PAGE="<chinese|english>,<font>,<px>,<turns ccw>,<width>,<height>,<seed>"
    // traces a page of one's own choosing instead.
    if (const char* own = std::getenv("PELL_TRACE_PAGE")) {
        const QStringList f = QString::fromUtf8(own).split(',');
        if (f.size() == 7) {
            request.script = f[0] == "chinese" ? pell::PageScript::Chinese : pell::PageScript::English;
            request.fontFamily = f[1];
            request.pixelSize = f[2].toInt();
            request.quarterTurnsCcw = f[3].toInt();
            request.width = f[4].toInt();
            request.height = f[5].toInt();
            request.seed = f[6].toUInt();
        }
    }
    pell::GeneratedPage page = pell::GeneratePage(request);
    if (const char* file = std::getenv("PELL_TRACE_FILE")) {
        cv::Mat picture = pell::BgrFromQImage(QImage(QString::fromUtf8(file)));
        if (const char* scale = std::getenv("PELL_TRACE_SCALE"))
            cv::resize(picture, picture, cv::Size(), std::atof(scale), std::atof(scale), cv::INTER_AREA);
        const pell::HardPage turned = std::getenv("PELL_TRACE_SMALL") ? pell::SmallCameraCopy(picture, seed, i, file)
                                                                      : pell::TurnedPage(picture, i, file);
        page.bgr = turned.bgr;
        page.expectedTurns = turned.expectedTurns;
        request.fontFamily = QString::fromUtf8(file);
    }
    if (const char* hard = std::getenv("PELL_TRACE_HARD")) {
        const std::string set(hard);
        const auto kind = set == "old-book" ? pell::HardPageKind::OldBook
                          : set == "phone"  ? pell::HardPageKind::Phone
                                            : pell::HardPageKind::LowResolution;
        const pell::HardPage generated = pell::GenerateHardPage(kind, seed, i);
        page.bgr = generated.bgr;
        page.expectedTurns = generated.expectedTurns;
        request.fontFamily = QString::fromStdString(generated.label);
    }
    if (const char* save = std::getenv("PELL_TRACE_SAVE")) {
        cv::Mat rgb;
        cv::cvtColor(page.bgr, rgb, cv::COLOR_BGR2RGB);
        QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).save(QString::fromUtf8(save));
    }
    std::printf("page %d: %s %d px, expected turn %d\n", i, request.fontFamily.toUtf8().constData(),
                request.pixelSize, page.expectedTurns);

    if (!RecogStart())
        return 1;
    pell::CRecognition context;
    // PELL_TRACE_BEFORE=n: the engine first decides the n pages before, as in a run.
    if (const char* before = std::getenv("PELL_TRACE_BEFORE")) {
        for (int k = std::max(0, i - std::atoi(before)); k < i; ++k)
            std::printf("page %d before: %d\n", k, pell::DetectOrientation(context, pell::GeneratePage(requestOf(k)).bgr));
    }
    const cv::Mat processed = context.Preprocess(page.bgr);
    cv::Mat binary(processed.size(), CV_8UC1, cv::Scalar(255));
    context.Binarize(processed, binary);
    const std::vector<cv::Rect> boxes = context.FindComponents(binary);
    const cv::Mat grey = pell::GreyImage(processed);

    int examined = 0, confidentRight = 0, confidentWrong = 0, firstConfident = -1;
    for (const cv::Rect& box : boxes) {
        const cv::Rect rect = pell::PaddedCharacterRect(box, grey.size());
        if (rect.width < pell::kSmallestReadableSide || rect.height < pell::kSmallestReadableSide)
            continue;
        if (examined++ >= limit)
            break;
        std::array<cv::Mat, 4> turned;
        turned[0] = pell::CropCharacter(grey, rect);
        for (int k = 1; k < 4; ++k)
            turned[k] = pell::RotateImage(turned[k - 1], 90, true);
        if (const char* dump = std::getenv("PELL_TRACE_DUMP")) {
            cv::Mat big;
            cv::resize(turned[page.expectedTurns], big, cv::Size(), 8, 8, cv::INTER_NEAREST);
            QImage(big.data, big.cols, big.rows, int(big.step), QImage::Format_Grayscale8)
                .save(QString("%1/c%2.png").arg(dump).arg(examined));
        }
        std::array<float, 4> confidences{};
        std::printf("%3d box %4d,%4d %3dx%-3d", examined, box.x, box.y, box.width, box.height);
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < 4; ++k) {
            RecogResult record{};
            IplImage header = cvIplImage(turned[k]);
            Inner_Recognize(turned[k].cols, turned[k].rows, &header, &record, 0);
            confidences[k] = record.confidence;
            std::printf(" | %-4s r%.2f c%.2f%s", record.utf8, record.readConfidence, record.confidence,
                        record.turnSymmetric ? "s" : " ");
            if (std::getenv("PELL_TRACE_TURNED"))
                std::printf(" [%.2f %.2f %.2f]", record.turnedConfidence[0], record.turnedConfidence[1],
                            record.turnedConfidence[2]);
            if (std::getenv("PELL_TRACE_INK"))
                std::printf(" ink %dx%d", record.glyphRight - record.glyphLeft, record.glyphBottom - record.glyphTop);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        float best = 0;
        const int turn = pell::BestTurn(confidences, best);
        const bool confident = best > pell::kConfidentReading;
        if (confident) {
            (turn == page.expectedTurns ? confidentRight : confidentWrong)++;
            if (firstConfident < 0)
                firstConfident = examined;
        }
        std::printf(" -> %d%s %.0f ms\n", turn, confident ? (turn == page.expectedTurns ? " RIGHT" : " WRONG") : "", ms);
    }
    std::printf("examined %d, confident right %d, confident wrong %d, first confident #%d\n", examined,
                confidentRight, confidentWrong, firstConfident);
    RecogEnd();
    return 0;
}
