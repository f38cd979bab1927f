// Makes the shipped pictures and the shutter sound from the sources beside this
// file: PDF.bmp (the thumbnail of PDF files), Security.png (the mark of signed
// files) and snap.wav (a short mechanical shutter click). Run by
// scripts/make-assets, which writes into data/.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

bool Render(const QString& svg, const QString& out, QImage::Format format, const char* type)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return false;
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p);
    p.end();
    return image.convertToFormat(format).save(out, type);
}

void PutLe(std::ofstream& f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        f.put(char((v >> (8 * i)) & 0xFF));
}

// Two filtered noise bursts 45 ms apart (the blades opening and closing).
bool WriteShutter(const std::string& path)
{
    constexpr int rate = 44100;
    const int n = rate * 160 / 1000;
    std::vector<int16_t> samples(size_t(n), 0);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        double env = 0;
        for (double start : {0.0, 0.045}) {
            const double d = t - start;
            if (d >= 0)
                env += (start == 0 ? 1.0 : 0.7) * std::exp(-d * 90.0) * std::min(1.0, d * 2000.0);
        }
        low += 0.35 * (noise(rng) - low);  // soften the hiss
        const double thump = std::sin(2 * M_PI * 180 * t) * std::exp(-t * 60.0) * 0.4;
        const double v = std::clamp(env * (0.8 * low + thump), -1.0, 1.0);
        samples[size_t(i)] = int16_t(v * 26000);
    }
    std::ofstream f(path, std::ios::binary);
    const uint32_t dataBytes = uint32_t(n) * 2;
    f.write("RIFF", 4);
    PutLe(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    PutLe(f, 16, 4);
    PutLe(f, 1, 2);  // PCM
    PutLe(f, 1, 2);  // mono
    PutLe(f, rate, 4);
    PutLe(f, rate * 2, 4);
    PutLe(f, 2, 2);
    PutLe(f, 16, 2);
    f.write("data", 4);
    PutLe(f, dataBytes, 4);
    f.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
    return bool(f);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source folder> <data folder>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString src = QString::fromLocal8Bit(argv[1]) + "/";
    const QString out = QString::fromLocal8Bit(argv[2]) + "/";
    bool ok = Render(src + "pdf.svg", out + "PDF.bmp", QImage::Format_RGB888, "BMP");
    ok = Render(src + "security.svg", out + "Security.png", QImage::Format_ARGB32, "PNG") && ok;
    ok = WriteShutter((out + "snap.wav").toStdString()) && ok;
    return ok ? 0 : 1;
}
