// Pages for the text-layer benchmark, and the character accuracy of a recognised text.
//
//   ocr_pages make FOLDER [pages per kind=2] [seed=2101] [width=2592] [height=1944]
//       writes english_N.png, chinese_N.png and mixed_N.png (a Chinese page above an
//       English one), each at 300 DPI, with the rendered text beside it in .txt;
//   ocr_pages score TRUTH.txt RECOGNISED.txt
//       prints the character accuracy (white space left out) of RECOGNISED.

#include "bench/pages/PageGenerator.h"
#include "bench/pages/TextAccuracy.h"
#include "platform/picture/Picture.h"

#include <QFile>
#include <QGuiApplication>

#include <opencv2/core.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

QString ReadUtf8(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

pell::GeneratedPage Page(pell::PageScript script, uint32_t seed, int index, int width, int height)
{
    pell::PageRequest request;
    request.seed = seed + uint32_t(index) * 7919u;
    request.script = script;
    const auto fonts = script == pell::PageScript::Chinese ? pell::ChineseFontFamilies() : pell::EnglishFontFamilies();
    request.fontFamily = fonts[size_t(index) % fonts.size()];
    request.pixelSize = index % 2 == 0 ? 40 : 32;  // 10 and 8 point type at 300 DPI
    request.width = width;
    request.height = height;
    request.noiseLevel = 0.5;
    request.maxSkewDegrees = 0.0;  // pages reach recognition deskewed
    return pell::GeneratePage(request);
}

bool Write(const std::string& base, const cv::Mat& bgr, const std::vector<QString>& lines)
{
    pell::CPicture picture;
    if (!picture.CreateFromArray(bgr.data, bgr.cols, bgr.rows, 24, int(bgr.step), true))
        return false;
    picture.SetXDPI(300);
    picture.SetYDPI(300);
    std::ofstream truth(base + ".txt", std::ios::binary);
    for (const QString& line : lines)
        truth << line.toStdString() << "\n";
    return picture.Save(base + ".png", pell::PictureFormat::Png) && bool(truth);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "score" && argc == 4) {
        std::printf("%.4f\n", pell::CharacterAccuracy(ReadUtf8(argv[2]), ReadUtf8(argv[3])));
        return 0;
    }
    if (verb != "make" || argc < 3) {
        std::fprintf(stderr, "usage: ocr_pages make FOLDER [pages] [seed] [width] [height] | score TRUTH RECOGNISED\n");
        return 2;
    }
    const std::string folder = argv[2];
    const int pages = argc > 3 ? std::atoi(argv[3]) : 2;
    const uint32_t seed = argc > 4 ? uint32_t(std::strtoul(argv[4], nullptr, 10)) : 2101u;
    const int width = argc > 5 ? std::atoi(argv[5]) : 2592, height = argc > 6 ? std::atoi(argv[6]) : 1944;
    bool ok = true;
    for (int i = 0; i < pages; ++i) {
        const pell::GeneratedPage english = Page(pell::PageScript::English, seed, i, width, height);
        const pell::GeneratedPage chinese = Page(pell::PageScript::Chinese, seed + 1, i, width, height);
        ok = ok && Write(folder + "/english_" + std::to_string(i), english.bgr, english.lines);
        ok = ok && Write(folder + "/chinese_" + std::to_string(i), chinese.bgr, chinese.lines);
        // Mixed: the top half of a Chinese page above the top half of an English one.
        const pell::GeneratedPage top = Page(pell::PageScript::Chinese, seed + 2, i, width, height / 2);
        const pell::GeneratedPage bottom = Page(pell::PageScript::English, seed + 3, i, width, height - height / 2);
        cv::Mat mixed;
        cv::vconcat(top.bgr, bottom.bgr, mixed);
        std::vector<QString> lines = top.lines;
        lines.insert(lines.end(), bottom.lines.begin(), bottom.lines.end());
        ok = ok && Write(folder + "/mixed_" + std::to_string(i), mixed, lines);
    }
    return ok ? 0 : 1;
}
