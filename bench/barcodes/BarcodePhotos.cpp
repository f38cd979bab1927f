// Photographs of printed product codes, made here: EAN-13, UPC-A and EAN-8 labels on
// product-like backgrounds, wrapped round a can, small, blurred, noisy, turned and
// slanted, plus pages that carry one QR code. Each picture is read by our decoder and
// by zbarimg (from zbar-tools); the program prints per family how many pictures each
// read right, and how many pictures our decoder reported some code more than once.
// Usage: pell_barcode_photos [pictures per family] [first seed]

#include "outside/decoder/Decoder.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Rng = std::mt19937;

double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
int Between(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Digits with the EAN/UPC check digit appended.
std::string WithCheckDigit(Rng& rng, int digits)
{
    std::string text;
    for (int i = 0; i < digits; ++i)
        text += char('0' + Between(rng, i == 0 && digits == 12 ? 1 : 0, 9));
    int sum = 0;
    for (int i = 0; i < digits; ++i)
        sum += (text[size_t(digits - 1 - i)] - '0') * (i % 2 == 0 ? 3 : 1);
    return text + char('0' + (10 - sum % 10) % 10);
}

struct Code {
    ZXing::BarcodeFormat format;
    std::string text;
};

Code RandomProductCode(Rng& rng)
{
    switch (Between(rng, 0, 5)) {
    case 0: return {ZXing::BarcodeFormat::UPCA, WithCheckDigit(rng, 11)};
    case 1: return {ZXing::BarcodeFormat::EAN8, WithCheckDigit(rng, 7)};
    default: return {ZXing::BarcodeFormat::EAN13, WithCheckDigit(rng, 12)};
    }
}

// White label with the code at `module` pixels per bar module (quiet zones included),
// rendered sharp at eight pixels a module and reduced by area averaging.
cv::Mat Label(Rng& rng, const Code& code, double module)
{
    const int modules = code.format == ZXing::BarcodeFormat::EAN8 ? 67 : 95;
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(code.format).setMargin(0).encode(code.text, modules * 8, 1);
    const int quiet = 80, barHeight = int(bits.width() * Uniform(rng, 0.3, 0.55));
    cv::Mat sharp(barHeight + 2 * quiet, bits.width() + 2 * quiet, CV_8UC1, cv::Scalar(245));
    for (int x = 0; x < bits.width(); ++x)
        if (bits.get(x, 0))
            sharp(cv::Rect(quiet + x, quiet, 1, barHeight)).setTo(25);
    cv::Mat label;
    cv::resize(sharp, label, cv::Size(), module / 8, module / 8, cv::INTER_AREA);
    return label;
}

// Something like the printed side of a box or a bottle: colour bands, blobs and strokes.
cv::Mat ProductBackground(Rng& rng, cv::Size size)
{
    cv::Mat back(size, CV_8UC3);
    const cv::Scalar a(Between(rng, 0, 255), Between(rng, 0, 255), Between(rng, 0, 255));
    const cv::Scalar b(Between(rng, 0, 255), Between(rng, 0, 255), Between(rng, 0, 255));
    for (int y = 0; y < size.height; ++y)
        back.row(y).setTo(a + (b - a) * (double(y) / size.height));
    for (int i = Between(rng, 3, 12); i > 0; --i) {
        const cv::Scalar colour(Between(rng, 0, 255), Between(rng, 0, 255), Between(rng, 0, 255));
        const cv::Point centre(Between(rng, 0, size.width), Between(rng, 0, size.height));
        if (Between(rng, 0, 1))
            cv::circle(back, centre, Between(rng, 10, size.width / 4), colour, cv::FILLED, cv::LINE_AA);
        else
            cv::line(back, centre, {Between(rng, 0, size.width), Between(rng, 0, size.height)}, colour,
                     Between(rng, 2, 30), cv::LINE_AA);
    }
    for (int i = Between(rng, 0, 6); i > 0; --i)
        cv::putText(back, "NET WT 250 g", {Between(rng, 0, size.width / 2), Between(rng, 20, size.height)},
                    cv::FONT_HERSHEY_SIMPLEX, Uniform(rng, 0.5, 1.5), cv::Scalar::all(Between(rng, 0, 255)), 2,
                    cv::LINE_AA);
    return back;
}

// The label wrapped round a can whose axis runs along the bars: the code narrows
// towards both edges and darkens where the surface turns away, with a bright band.
cv::Mat WrappedRoundCan(Rng& rng, const cv::Mat& label)
{
    const double halfAngle = Uniform(rng, 0.5, 1.0);  // radians of the label on each side
    const double radius = label.cols / 2.0 / halfAngle;
    const int width = int(2 * radius * std::sin(halfAngle));
    cv::Mat mapX(label.rows, width, CV_32F), mapY(label.rows, width, CV_32F), shade(label.rows, width, CV_32F);
    const double highlight = Uniform(rng, -0.5, 0.5);
    for (int x = 0; x < width; ++x) {
        const double theta = std::asin(std::clamp((x - width / 2.0) / radius, -1.0, 1.0));
        const float s = float(0.55 + 0.45 * std::cos(theta) + 0.35 * std::exp(-std::pow((theta - highlight) * 8, 2)));
        for (int y = 0; y < label.rows; ++y) {
            mapX.at<float>(y, x) = float(label.cols / 2.0 + radius * theta);
            mapY.at<float>(y, x) = float(y);
            shade.at<float>(y, x) = s;
        }
    }
    cv::Mat wrapped;
    cv::remap(label, wrapped, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    wrapped.convertTo(wrapped, CV_32F);
    wrapped = wrapped.mul(shade);
    wrapped.convertTo(wrapped, CV_8U);
    return wrapped;
}

struct Family {
    const char* name;
    double minModule, maxModule;  // pixels per bar module in the photograph
    bool wrapped;
    double maxTurn;   // degrees
    double slant;     // share of the label's width by which far corners move
    double blur;      // largest Gaussian sigma, pixels
    double noise;     // largest noise sigma, grey levels
    bool page;        // a printed page with one QR code instead of a product
};

const std::array<Family, 7> kFamilies{{
    {"sharp upright", 2.0, 3.5, false, 5, 0.02, 0.4, 3, false},
    {"small", 1.0, 1.5, false, 8, 0.03, 0.6, 4, false},
    {"wrapped round a can", 1.8, 3.0, true, 6, 0.03, 0.8, 5, false},
    {"blurred", 2.0, 3.5, false, 10, 0.05, 2.6, 4, false},
    {"noisy dim", 1.8, 3.0, false, 10, 0.05, 0.8, 22, false},
    {"turned and slanted", 1.8, 3.0, false, 180, 0.18, 0.8, 5, false},
    {"page with a QR code", 3.0, 5.0, false, 10, 0.05, 0.8, 4, true},
}};

struct Photo {
    cv::Mat grey;
    std::string text;  // what the code says
};

Photo Photograph(const Family& family, uint32_t seed)
{
    Rng rng(seed);
    const cv::Size size(1024, 768);
    cv::Mat scene;
    cv::Mat label;
    std::string text;
    if (family.page) {
        scene = cv::Mat(size, CV_8UC3, cv::Scalar(Between(rng, 60, 140), Between(rng, 60, 140), Between(rng, 60, 140)));
        cv::rectangle(scene, cv::Rect(150, 40, 724, 700), cv::Scalar::all(240), cv::FILLED);
        for (int y = 80; y < 700; y += 22)
            cv::putText(scene, "Invoice 2024-" + std::to_string(Between(rng, 100, 999)) + " total 41.90 EUR paid",
                        {180, y}, cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar::all(30), 1, cv::LINE_AA);
        text = "https://pay.example.org/i/" + std::to_string(Between(rng, 100000, 999999));
        const int modulePixels = Between(rng, int(family.minModule), int(family.maxModule));
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(text, 1, 1);
        label = cv::Mat(bits.height() * modulePixels, bits.width() * modulePixels, CV_8UC1, cv::Scalar(245));
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                if (bits.get(x, y))
                    label(cv::Rect(x * modulePixels, y * modulePixels, modulePixels, modulePixels)).setTo(25);
    } else {
        scene = ProductBackground(rng, size);
        const Code code = RandomProductCode(rng);
        text = code.text;
        label = Label(rng, code, Uniform(rng, family.minModule, family.maxModule));
        if (family.wrapped)
            label = WrappedRoundCan(rng, label);
    }
    // Place the label: turned about its centre, slanted by moving its corners.
    const double turn = Uniform(rng, -family.maxTurn, family.maxTurn) * M_PI / 180;
    const cv::Point2f centre(float(Uniform(rng, 0.35, 0.65) * size.width), float(Uniform(rng, 0.35, 0.65) * size.height));
    const std::array<cv::Point2f, 4> from{cv::Point2f(0, 0), cv::Point2f(float(label.cols), 0),
                                          cv::Point2f(float(label.cols), float(label.rows)),
                                          cv::Point2f(0, float(label.rows))};
    std::array<cv::Point2f, 4> to;
    for (size_t i = 0; i < 4; ++i) {
        const double dx = from[i].x - label.cols / 2.0 + Uniform(rng, -family.slant, family.slant) * label.cols;
        const double dy = from[i].y - label.rows / 2.0 + Uniform(rng, -family.slant, family.slant) * label.cols;
        to[i] = centre + cv::Point2f(float(dx * std::cos(turn) - dy * std::sin(turn)),
                                     float(dx * std::sin(turn) + dy * std::cos(turn)));
    }
    const cv::Mat warp = cv::getPerspectiveTransform(from.data(), to.data());
    cv::Mat placed, mask;
    cv::warpPerspective(label, placed, warp, size, cv::INTER_LINEAR);
    cv::warpPerspective(cv::Mat(label.size(), CV_8UC1, cv::Scalar(255)), mask, warp, size, cv::INTER_LINEAR);
    cv::Mat grey;
    cv::cvtColor(scene, grey, cv::COLOR_BGR2GRAY);
    placed.copyTo(grey, mask > 128);
    // The camera: uneven light, focus, sensor noise.
    cv::Mat light(size, CV_32F);
    const double gain = Uniform(rng, family.noise > 10 ? 0.35 : 0.75, 1.0), tilt = Uniform(rng, -0.3, 0.3);
    for (int y = 0; y < size.height; ++y)
        light.row(y).setTo(gain * (1 + tilt * (double(y) / size.height - 0.5)));
    grey.convertTo(grey, CV_32F);
    grey = grey.mul(light);
    const double sigma = Uniform(rng, 0.3, family.blur);
    cv::GaussianBlur(grey, grey, cv::Size(), sigma);
    cv::Mat noise(size, CV_32F);
    cv::randn(noise, 0, Uniform(rng, 1, family.noise));
    grey += noise;
    grey.convertTo(grey, CV_8U);
    return {grey, text};
}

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

}  // namespace

int main(int argc, char** argv)
{
    const int perFamily = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    const uint32_t firstSeed = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
    const bool zbar = std::system("command -v zbarimg >/dev/null 2>&1") == 0;
    const std::string path = "/tmp/pell_barcode_photo_" + std::to_string(getpid()) + ".pgm";
    std::printf("%-22s %8s %8s %8s %10s\n", "family", "pictures", "ours", "zbarimg", "repeated");
    int totalOurs = 0, totalZbar = 0, total = 0;
    for (size_t f = 0; f < kFamilies.size(); ++f) {
        int ours = 0, theirs = 0, repeated = 0;
        for (int i = 0; i < perFamily; ++i) {
            const Photo photo = Photograph(kFamilies[f], firstSeed + uint32_t(f * 100000 + size_t(i)));
            pell::DecodedTexts texts;
            int count = 0;
            pell::process_codes(photo.grey.data, photo.grey.cols, photo.grey.rows, &texts, &count, 1);
            bool read = false;
            for (const std::string& t : texts)
                read = read || Matches(t, photo.text);
            ours += read;
            repeated += std::set<std::string>(texts.begin(), texts.end()).size() < texts.size();
            if (zbar) {
                WritePgm(photo.grey, path);
                bool zbarRead = false;
                for (const std::string& t : ZbarTexts(path))
                    zbarRead = zbarRead || Matches(t, photo.text);
                theirs += zbarRead;
            }
        }
        std::printf("%-22s %8d %8d %8s %10d\n", kFamilies[f].name, perFamily, ours,
                    zbar ? std::to_string(theirs).c_str() : "n/a", repeated);
        totalOurs += ours;
        totalZbar += theirs;
        total += perFamily;
    }
    std::printf("%-22s %8d %8d %8s\n", "all", total, totalOurs, zbar ? std::to_string(totalZbar).c_str() : "n/a");
    std::remove(path.c_str());
    return 0;
}
