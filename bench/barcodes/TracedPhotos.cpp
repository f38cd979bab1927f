#include "bench/barcodes/CodePhoto.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <opencv2/imgproc.hpp>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pell::barcodes {
namespace {

constexpr int kLabelModule = 10;  // label pixels per module
constexpr int kSuper = 2;         // traced samples per photograph pixel along each axis
const cv::Size kPhotoSize(1280, 960);

// The bar modules (1 = bar) of EAN-13, UPC-A (EAN-13 with a leading 0) and EAN-8, from
// the symbology's own digit tables.
std::vector<bool> ProductModules(const std::string& digits)
{
    static const char* const kLeftOdd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                             "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const kLeftEven[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                              "0111001", "0000101", "0010001", "0001001", "0010111"};
    static const char* const kParity[10] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                            "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};
    std::vector<bool> bars;
    const auto add = [&](const char* pattern, bool invert) {
        for (const char* p = pattern; *p; ++p)
            bars.push_back((*p == '1') != invert);
    };
    const std::string code = digits.size() == 12 ? "0" + digits : digits;
    const bool eight = code.size() == 8;
    const size_t half = eight ? 4 : 6;
    const size_t first = eight ? 0 : 1;
    add("101", false);
    for (size_t i = 0; i < half; ++i) {
        const int d = code[first + i] - '0';
        const bool even = !eight && kParity[code[0] - '0'][i] == 'E';
        add(even ? kLeftEven[d] : kLeftOdd[d], false);
    }
    add("01010", false);
    for (size_t i = 0; i < half; ++i)
        add(kLeftOdd[code[first + half + i] - '0'], true);
    add("101", false);
    return bars;
}

struct Ink {
    cv::Scalar paper, print;  // BGR, 0 … 1
};

Ink RandomInk(Rng& rng)
{
    static const cv::Scalar kPrints[] = {{0.08, 0.08, 0.08}, {0.35, 0.12, 0.05}, {0.10, 0.25, 0.05},
                                         {0.05, 0.12, 0.30}, {0.30, 0.05, 0.20}};
    static const cv::Scalar kPapers[] = {{0.96, 0.96, 0.96}, {0.70, 0.95, 0.98}, {0.90, 0.97, 0.92},
                                         {0.85, 0.90, 1.00}, {0.93, 0.93, 0.88}};
    return {kPapers[Between(rng, 0, 4)], kPrints[Between(rng, 0, 4)]};
}

// A product label at kLabelModule pixels a module: quiet zones, bars spread or thinned
// by the press, guard bars drawn longer, the digits printed under the code.
cv::Mat ProductLabel(Rng& rng, const std::string& digits)
{
    const std::vector<bool> bars = ProductModules(digits);
    const Ink ink = RandomInk(rng);
    const int quietLeft = 11, quietRight = 7;
    const int heightModules = Between(rng, 22, 70);
    const int width = (quietLeft + int(bars.size()) + quietRight) * kLabelModule;
    const int height = (heightModules + 16) * kLabelModule;
    cv::Mat label(height, width, CV_32FC3, ink.paper);
    const double spread = Uniform(rng, -0.12, 0.25) * kLabelModule;  // added to each bar's width
    const int top = 4 * kLabelModule, bottom = top + heightModules * kLabelModule;
    const bool eight = bars.size() == 67;
    for (size_t i = 0; i < bars.size();) {
        if (!bars[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < bars.size() && bars[end])
            ++end;
        const bool guard = i < 3 || end > bars.size() - 3 || (i >= bars.size() / 2 - 2 && end <= bars.size() / 2 + 3);
        const double x0 = (quietLeft + double(i)) * kLabelModule - spread / 2;
        const double x1 = (quietLeft + double(end)) * kLabelModule + spread / 2;
        const int barBottom = bottom + (guard ? 5 * kLabelModule : 0);
        cv::rectangle(label, cv::Point(int(std::lround(x0)), top), cv::Point(int(std::lround(x1)) - 1, barBottom),
                      ink.print, cv::FILLED);
        i = end;
    }
    // The digits under the code, in groups as printed on packs.
    const double fontScale = 0.19 * kLabelModule;
    const int baseline = bottom + 11 * kLabelModule;
    const std::string code = digits.size() == 12 ? "0" + digits : digits;
    const size_t half = eight ? 4 : 6;
    const size_t first = eight ? 0 : 1;
    if (!eight)
        cv::putText(label, code.substr(0, 1), {2 * kLabelModule, baseline}, cv::FONT_HERSHEY_DUPLEX, fontScale,
                    ink.print, 2 * kLabelModule / 5, cv::LINE_AA);
    cv::putText(label, code.substr(first, half), {(quietLeft + 5) * kLabelModule, baseline}, cv::FONT_HERSHEY_DUPLEX,
                fontScale, ink.print, 2 * kLabelModule / 5, cv::LINE_AA);
    cv::putText(label, code.substr(first + half), {(quietLeft + int(bars.size()) / 2 + 4) * kLabelModule, baseline},
                cv::FONT_HERSHEY_DUPLEX, fontScale, ink.print, 2 * kLabelModule / 5, cv::LINE_AA);
    return label;
}

// A printed letter page at kLabelModule pixels a QR module: lines of text in several
// faces, a ruled table, and the QR code at the top right, bottom left or inside the
// text, on one page in three at a second of those places too; `aim` receives the centre
// of the (first) code in page pixels.
cv::Mat QrPage(Rng& rng, const std::string& text, cv::Point2f& aim)
{
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(0).encode(text, 1, 1);
    const int codePixels = bits.width() * kLabelModule;
    const int width = codePixels * 6, height = int(width * 1.414);
    cv::Mat page(height, width, CV_32FC3, cv::Scalar(0.95, 0.95, 0.94));
    const int faces[] = {cv::FONT_HERSHEY_COMPLEX, cv::FONT_HERSHEY_TRIPLEX, cv::FONT_HERSHEY_PLAIN,
                         cv::FONT_HERSHEY_DUPLEX};
    const int face = faces[Between(rng, 0, 3)];
    const double scale = width / 900.0;
    for (int y = int(height * 0.08); y < height * 0.95; y += int(34 * scale)) {
        std::string line;
        for (int w = Between(rng, 5, 11); w > 0; --w)
            line += std::string(size_t(Between(rng, 2, 9)), char('a' + Between(rng, 0, 25))) + " ";
        cv::putText(page, line, {int(width * 0.08), y}, face, scale, cv::Scalar::all(0.15), std::max(1, int(scale * 1.5)),
                    cv::LINE_AA);
    }
    const int tableTop = int(height * Uniform(rng, 0.4, 0.6));
    for (int r = 0; r < 6; ++r)
        cv::line(page, {int(width * 0.08), tableTop + r * int(40 * scale)}, {int(width * 0.92), tableTop + r * int(40 * scale)},
                 cv::Scalar::all(0.2), std::max(1, int(scale * 2)));
    const std::array<cv::Point, 3> places{cv::Point(width - codePixels * 3 / 2, codePixels / 3),
                                          cv::Point(codePixels / 3, height - codePixels * 4 / 3),
                                          cv::Point(width / 2 - codePixels / 2, height / 2 - codePixels / 2)};
    const size_t first = size_t(Between(rng, 0, 2));
    const cv::Point at = places[first];
    const int quiet = 4 * kLabelModule;
    // One page in three prints the code a second time, as letters with a reply slip do.
    const bool twice = Between(rng, 0, 2) == 0;
    for (const cv::Point& place : {at, places[(first + 1) % places.size()]}) {
        if (place != at && !twice)
            break;
        page(cv::Rect(place.x - quiet, place.y - quiet, codePixels + 2 * quiet, codePixels + 2 * quiet))
            .setTo(cv::Scalar::all(0.95));
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                if (bits.get(x, y))
                    page(cv::Rect(place.x + x * kLabelModule, place.y + y * kLabelModule, kLabelModule, kLabelModule))
                        .setTo(cv::Scalar::all(0.1));
    }
    aim = cv::Point2f(float(at.x + codePixels / 2), float(at.y + codePixels / 2));
    return page;
}

// Packaging behind the label: smooth colour fields, big lettering, a few bands.
cv::Mat Packaging(Rng& rng, cv::Size size)
{
    cv::Mat field(4, 4, CV_32FC3);
    cv::RNG(rng()).fill(field, cv::RNG::UNIFORM, 0.05, 0.95);
    cv::Mat back;
    cv::resize(field, back, size, 0, 0, cv::INTER_CUBIC);
    const char* words[] = {"FRESH", "Bio", "500 ml", "NATURAL", "extra", "No. 7"};
    for (int i = Between(rng, 2, 6); i > 0; --i)
        cv::putText(back, words[Between(rng, 0, 5)], {Between(rng, -100, size.width), Between(rng, 60, size.height)},
                    cv::FONT_HERSHEY_TRIPLEX, Uniform(rng, 2, 7),
                    cv::Scalar(Uniform(rng, 0, 1), Uniform(rng, 0, 1), Uniform(rng, 0, 1)), Between(rng, 3, 16),
                    cv::LINE_AA);
    for (int i = Between(rng, 0, 3); i > 0; --i) {
        const int y = Between(rng, 0, size.height);
        cv::rectangle(back, cv::Rect(0, y, size.width, Between(rng, 10, 80)),
                      cv::Scalar(Uniform(rng, 0, 1), Uniform(rng, 0, 1), Uniform(rng, 0, 1)), cv::FILLED);
    }
    return back;
}

struct Camera {
    double focal;       // photograph pixels
    double distance;    // label modules from the camera to the label's centre
    double roll, tiltX, tiltY;  // radians
    double radius;      // bottle radius in modules; 0 = flat
    cv::Point2d shift;  // where the aimed point appears, share of the photograph from its centre
};

cv::Matx33d Rotation(const Camera& c)
{
    const double cr = std::cos(c.roll), sr = std::sin(c.roll);
    const double cx = std::cos(c.tiltX), sx = std::sin(c.tiltX);
    const double cy = std::cos(c.tiltY), sy = std::sin(c.tiltY);
    const cv::Matx33d rz(cr, -sr, 0, sr, cr, 0, 0, 0, 1);
    const cv::Matx33d rx(1, 0, 0, 0, cx, -sx, 0, sx, cx);
    const cv::Matx33d ry(cy, 0, sy, 0, 1, 0, -sy, 0, cy);
    return ry * rx * rz;
}

// Traces every sample of the photograph (kSuper × its size) to the label: a ray from the
// camera meets the label's plane, or the bottle whose axis runs along the label's
// vertical, and the point met gives the label pixel. Samples that meet nothing show
// `back`; the bottle's surface is shaded by its turn away from the light.
cv::Mat Trace(const cv::Mat& label, cv::Point2f aim, const Camera& cam, const cv::Mat& back, Rng& rng)
{
    const cv::Size size(kPhotoSize.width * kSuper, kPhotoSize.height * kSuper);
    const double f = cam.focal * kSuper;
    const cv::Matx33d rot = Rotation(cam);
    // The camera sits `distance` in front of the aimed point, looking at it, displaced so
    // that the point appears at `shift`.
    const cv::Vec3d toAim = rot * cv::Vec3d(-cam.shift.x * size.width / f, -cam.shift.y * size.height / f, 1.0);
    const cv::Vec3d eye = -cam.distance * toAim / toAim[2];
    const double highlight = Uniform(rng, -0.6, 0.6);
    cv::Mat mapX(size, CV_32F), mapY(size, CV_32F), shade(size, CV_32F);
    for (int v = 0; v < size.height; ++v) {
        auto* mx = mapX.ptr<float>(v);
        auto* my = mapY.ptr<float>(v);
        auto* sh = shade.ptr<float>(v);
        for (int u = 0; u < size.width; ++u) {
            const cv::Vec3d d = rot * cv::Vec3d((u - size.width / 2.0) / f, (v - size.height / 2.0) / f, 1.0);
            double s = 0, t = 0, light = 1;
            bool hit = false;
            if (cam.radius <= 0) {
                if (d[2] > 1e-9) {
                    const double lambda = -eye[2] / d[2];
                    s = eye[0] + lambda * d[0];
                    t = eye[1] + lambda * d[1];
                    hit = lambda > 0;
                }
            } else {
                // x² + (z − R)² = R², the bottle's front touching the label plane at z = 0.
                const double r = cam.radius;
                const double a = d[0] * d[0] + d[2] * d[2];
                const double b = 2 * (eye[0] * d[0] + (eye[2] - r) * d[2]);
                const double c = eye[0] * eye[0] + (eye[2] - r) * (eye[2] - r) - r * r;
                const double disc = b * b - 4 * a * c;
                if (a > 1e-12 && disc >= 0) {
                    const double lambda = (-b - std::sqrt(disc)) / (2 * a);
                    const double x = eye[0] + lambda * d[0], z = eye[2] + lambda * d[2];
                    const double theta = std::atan2(x, r - z);
                    s = r * theta;
                    t = eye[1] + lambda * d[1];
                    light = 0.45 + 0.5 * std::cos(theta) + 0.4 * std::exp(-std::pow((theta - highlight) * 7, 2));
                    hit = lambda > 0;
                }
            }
            mx[u] = hit ? float(aim.x + s * kLabelModule) : -1e6f;
            my[u] = hit ? float(aim.y + t * kLabelModule) : -1e6f;
            sh[u] = float(light);
        }
    }
    cv::Mat traced, mask;
    cv::remap(label, traced, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(-1));
    cv::Mat ones(label.size(), CV_32F, cv::Scalar(1));
    cv::remap(ones, mask, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat backBig;
    cv::resize(back, backBig, size, 0, 0, cv::INTER_LINEAR);
    cv::Mat photo(size, CV_32FC3);
    for (int v = 0; v < size.height; ++v) {
        const auto* tr = traced.ptr<cv::Vec3f>(v);
        const auto* bk = backBig.ptr<cv::Vec3f>(v);
        const auto* m = mask.ptr<float>(v);
        const auto* sh = shade.ptr<float>(v);
        auto* out = photo.ptr<cv::Vec3f>(v);
        for (int u = 0; u < size.width; ++u)
            out[u] = m[u] > 0.999f ? tr[u] * sh[u] : bk[u] * (1 - m[u]) + (m[u] > 0 ? tr[u] * sh[u] * m[u] : cv::Vec3f());
    }
    cv::Mat reduced;
    cv::resize(photo, reduced, kPhotoSize, 0, 0, cv::INTER_AREA);
    return reduced;
}

// Defocus (a disc) or motion (a line), in photograph pixels.
cv::Mat BlurKernel(Rng& rng, double size, bool motion)
{
    const int n = 2 * int(std::ceil(size)) + 1;
    cv::Mat k(n, n, CV_32F, cv::Scalar(0));
    const cv::Point centre(n / 2, n / 2);
    if (motion) {
        const double a = Uniform(rng, 0, M_PI);
        const cv::Point2d dir(std::cos(a) * size, std::sin(a) * size);
        cv::line(k, centre - cv::Point(dir), centre + cv::Point(dir), cv::Scalar(1), 1, cv::LINE_AA);
    } else {
        cv::circle(k, centre, std::max(1, int(std::lround(size))), cv::Scalar(1), cv::FILLED, cv::LINE_AA);
    }
    return k / cv::sum(k)[0];
}

// The grey picture a phone's JPEG of `bgr` decodes to (4:2:0 chroma).
cv::Mat ThroughJpeg(const cv::Mat& bgr, int quality)
{
    cv::Mat grey(bgr.size(), CV_8UC1);
    tjhandle encoder = tjInitCompress();
    tjhandle decoder = tjInitDecompress();
    unsigned char* jpeg = nullptr;
    unsigned long bytes = 0;
    const bool ok =
        encoder && decoder &&
        tjCompress2(encoder, bgr.data, bgr.cols, int(bgr.step[0]), bgr.rows, TJPF_BGR, &jpeg, &bytes, TJSAMP_420,
                    quality, 0) == 0 &&
        tjDecompress2(decoder, jpeg, bytes, grey.data, grey.cols, int(grey.step[0]), grey.rows, TJPF_GRAY, 0) == 0;
    tjFree(jpeg);
    if (decoder)
        tjDestroy(decoder);
    if (encoder)
        tjDestroy(encoder);
    if (!ok)
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

struct TracedFamily {
    double minModule, maxModule;  // photograph pixels per module, seen frontally
    double maxTilt;               // degrees the camera looks off the label's normal
    double maxRoll;               // degrees the code is turned in the picture
    bool bottle;
    double maxBlur;               // disc radius or half the motion length, pixels
    double minLight;              // exposure, 1 = full
    int minJpeg;                  // lowest JPEG quality
    bool page;
};

// In the order of Family.
const std::array<TracedFamily, 7> kTracedFamilies{{
    {2.0, 3.5, 8, 6, false, 0.6, 0.8, 80, false},    // sharp upright
    {1.05, 1.6, 10, 8, false, 0.6, 0.8, 80, false},  // small
    {1.8, 3.0, 15, 8, true, 0.8, 0.7, 75, false},    // curved round a bottle
    {2.0, 3.5, 10, 10, false, 3.5, 0.8, 75, false},  // blurred: defocus or shake
    {1.8, 3.0, 10, 10, false, 0.8, 0.25, 40, false}, // noisy dim, heavily compressed
    {1.8, 3.0, 40, 180, false, 0.8, 0.7, 70, false}, // turned and slanted
    {2.6, 5.0, 25, 20, false, 1.0, 0.7, 60, true},   // page with a QR code
}};

}  // namespace

Photo TracedPhoto(Family which, uint32_t seed)
{
    const TracedFamily& family = kTracedFamilies[size_t(which)];
    Rng rng(seed ^ 0x5bd1e995u);
    Photo photo;
    cv::Mat label;
    cv::Point2f aim;
    if (family.page) {
        photo.text = "WIFI:T:WPA;S:office-" + std::to_string(Between(rng, 10, 99)) + ";P:" +
                     std::to_string(Between(rng, 1000000, 9999999)) + ";;";
        label = QrPage(rng, photo.text, aim);
    } else {
        const int kind = Between(rng, 0, 5);
        photo.text = WithCheckDigit(rng, kind == 0 ? 11 : kind == 1 ? 7 : 12);
        label = ProductLabel(rng, photo.text);
        aim = cv::Point2f(label.cols / 2.0f, label.rows / 2.0f);
    }
    Camera cam;
    cam.focal = Uniform(rng, 900, 1600);
    cam.distance = cam.focal / Uniform(rng, family.minModule, family.maxModule);
    cam.roll = Uniform(rng, -family.maxRoll, family.maxRoll) * M_PI / 180;
    const double tilt = Uniform(rng, 0, family.maxTilt) * M_PI / 180, towards = Uniform(rng, 0, 2 * M_PI);
    cam.tiltX = tilt * std::sin(towards);
    cam.tiltY = tilt * std::cos(towards);
    cam.radius = family.bottle ? (label.cols / double(kLabelModule)) / 2 / Uniform(rng, 0.55, 1.05) : 0;
    cam.shift = {Uniform(rng, -0.15, 0.15), Uniform(rng, -0.15, 0.15)};
    cv::Mat colour = Trace(label, aim, cam, Packaging(rng, {kPhotoSize.width / 4, kPhotoSize.height / 4}), rng);

    // Exposure with a vignette, the lens, then the sensor's shot and read noise.
    const double exposure = Uniform(rng, family.minLight, 1.0);
    cv::Mat vignette(kPhotoSize, CV_32F);
    for (int y = 0; y < kPhotoSize.height; ++y)
        for (int x = 0; x < kPhotoSize.width; ++x) {
            const double r = std::hypot(x - kPhotoSize.width / 2.0, y - kPhotoSize.height / 2.0) / kPhotoSize.width;
            vignette.at<float>(y, x) = float(exposure * (1 - 0.6 * r * r));
        }
    cv::Mat channels[3];
    cv::split(colour, channels);
    for (cv::Mat& c : channels)
        c = c.mul(vignette);
    cv::merge(channels, 3, colour);
    const double blur = Uniform(rng, 0.3, family.maxBlur);
    cv::filter2D(colour, colour, -1, BlurKernel(rng, blur, Between(rng, 0, 2) == 0));
    cv::Mat shot(colour.size(), CV_32FC3), read(colour.size(), CV_32FC3);
    const double fullWell = exposure < 0.5 ? 300 : 1500;  // electrons at full scale
    cv::RNG sensor(rng());  // not OpenCV's shared generator: a seed always gives the same picture
    sensor.fill(shot, cv::RNG::NORMAL, 0, 1);
    sensor.fill(read, cv::RNG::NORMAL, 0, 2.0 / 255);
    cv::Mat root;
    cv::sqrt(cv::max(colour, 0) / fullWell, root);
    colour += shot.mul(root) + read;
    cv::Mat bgr;
    colour.convertTo(bgr, CV_8UC3, 255);
    photo.grey = ThroughJpeg(bgr, Between(rng, family.minJpeg, 92));
    return photo;
}

}  // namespace pell::barcodes
