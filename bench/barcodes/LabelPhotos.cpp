#include "bench/barcodes/CodePhoto.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell::barcodes {

const char* FamilyName(Family family)
{
    switch (family) {
    case Family::SharpUpright: return "sharp upright";
    case Family::Small: return "small";
    case Family::Curved: return "curved";
    case Family::Blurred: return "blurred";
    case Family::NoisyDim: return "noisy dim";
    case Family::TurnedSlanted: return "turned and slanted";
    case Family::PageWithQr: return "page with a QR code";
    }
    return "";
}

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

namespace {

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

struct LabelFamily {
    double minModule, maxModule;  // pixels per bar module in the photograph
    bool wrapped;
    double maxTurn;   // degrees
    double slant;     // share of the label's width by which far corners move
    double blur;      // largest Gaussian sigma, pixels
    double noise;     // largest noise sigma, grey levels
    bool page;        // a printed page with one QR code instead of a product
};

// In the order of Family.
const std::array<LabelFamily, 7> kLabelFamilies{{
    {2.0, 3.5, false, 5, 0.02, 0.4, 3, false},  // sharp upright
    {1.0, 1.5, false, 8, 0.03, 0.6, 4, false},  // small
    {1.8, 3.0, true, 6, 0.03, 0.8, 5, false},  // wrapped round a can
    {2.0, 3.5, false, 10, 0.05, 2.6, 4, false},  // blurred
    {1.8, 3.0, false, 10, 0.05, 0.8, 22, false},  // noisy dim
    {1.8, 3.0, false, 180, 0.18, 0.8, 5, false},  // turned and slanted
    {3.0, 5.0, false, 10, 0.05, 0.8, 4, true},  // page with a QR code
}};

}  // namespace

Photo LabelPhoto(Family which, uint32_t seed)
{
    const LabelFamily& family = kLabelFamilies[size_t(which)];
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
    // OpenCV's own generator is shared by the whole program: each picture draws from one
    // of its own, so that a seed gives the same picture however many were made before.
    cv::RNG sensor(rng());
    sensor.fill(noise, cv::RNG::NORMAL, 0, Uniform(rng, 1, family.noise));
    grey += noise;
    grey.convertTo(grey, CV_8U);
    return {grey, text};
}

}  // namespace pell::barcodes
