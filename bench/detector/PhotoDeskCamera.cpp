// What a phone camera does to the frame: light falling off across it and toward the
// corners, a colour cast, lens blur and now and then a shake, sharpening halos,
// sensor noise that grows with brightness plus coarse colour noise, and JPEG.

#include "bench/detector/PhotoDeskParts.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell::photodesk {
namespace {

// Multiplies the frame by one smooth gain map, scaled per channel for the colour cast. The frame
// is in floating point, so values pushed above 255 survive here and are clipped only when
// ApplyCamera returns to 8 bits.
void UnevenLight(cv::Mat& frame32, Dice& dice)
{
    const cv::Size size = frame32.size();
    const double angle = dice.Real(0, 6.3), fall = dice.Real(0.05, 0.35), vignette = dice.Real(0.05, 0.3);
    const double cx = std::cos(angle), cy = std::sin(angle);
    // Half the diagonal, so that a corner lies at distance 1 from the middle.
    const double diag = std::hypot(size.width, size.height) / 2;
    cv::Mat gain(size, CV_32F);
    for (int y = 0; y < size.height; ++y) {
        float* g = gain.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const double dx = x - size.width / 2.0, dy = y - size.height / 2.0;
            const double along = (dx * cx + dy * cy) / diag;  // -1..1
            const double r2 = (dx * dx + dy * dy) / (diag * diag);
            // The first factor falls from 1 on the bright side to 1 - fall on the other. The
            // second uses the fourth power of the distance, so the middle stays almost even: with
            // a vignette of 0.2, a corner loses 20 % but a point halfway to it only 1.25 %.
            g[x] = float((1.0 - fall * (along + 1) / 2) * (1.0 - vignette * r2 * r2));
        }
    }
    // Green stays at 1, so only the balance of blue and red against it shifts; overall brightness
    // is left to the exposure.
    const cv::Scalar cast(dice.Real(0.88, 1.1), 1.0, dice.Real(0.88, 1.1));
    const double exposure = dice.Real(0.9, 1.15);
    cv::Mat gain3;
    cv::merge(std::vector<cv::Mat>{gain * (cast[0] * exposure), gain * exposure, gain * (cast[2] * exposure)}, gain3);
    cv::multiply(frame32, gain3, frame32);
}

void Blur(cv::Mat& frame32, double scale, Dice& dice)
{
    cv::GaussianBlur(frame32, frame32, {0, 0}, dice.Real(0.4, 1.5) * scale);
    if (dice.Chance(0.35)) {
        // Shake: a short straight streak at some angle.
        const int length = std::max(2, int(dice.Real(2, 8) * scale));
        cv::Mat kernel = cv::Mat::zeros(length * 2 + 1, length * 2 + 1, CV_32F);
        const double angle = dice.Real(0, 3.1416);
        const cv::Point2d d(std::cos(angle) * length, std::sin(angle) * length);
        const cv::Point middle(length, length);
        cv::line(kernel, middle - cv::Point(d), middle + cv::Point(d), cv::Scalar(1.0), 1, cv::LINE_AA);
        // Brings the weights to a sum of 1; otherwise the shake would also brighten the frame.
        kernel /= cv::sum(kernel)[0];
        cv::filter2D(frame32, frame32, -1, kernel);
    }
    // Sharpening by taking away a blurred copy. The two weights add up to 1, so flat areas keep
    // their value while edges overshoot: with an amount of 0.5, a pixel of 200 whose surroundings
    // average 180 becomes 210.
    if (dice.Chance(0.6)) {
        cv::Mat soft;
        cv::GaussianBlur(frame32, soft, {0, 0}, dice.Real(1.0, 2.5) * scale);
        const double amount = dice.Real(0.3, 1.0);
        cv::addWeighted(frame32, 1 + amount, soft, -amount, 0, frame32);
    }
}

// Comes after blur and sharpening, so the grain stays as fine as the pixels.
void Noise(cv::Mat& frame32, double scale, Dice& dice)
{
    const double shot = dice.Real(0.02, 0.25), floor = dice.Real(1.0, 4.0);
    cv::RNG rng(dice.Seed());
    cv::Mat grain(frame32.size(), CV_32FC3);
    rng.fill(grain, cv::RNG::NORMAL, 0, 1);
    cv::Mat sigma;
    // Sharpening can push dark pixels below zero, and the square root further down needs a
    // variance that is not negative, hence the clamp.
    cv::Mat variance = cv::max(frame32, 0.0) * shot;
    // Scalar::all reaches all three channels; a bare number would be added to the first one only.
    // With shot 0.1 and floor 2, the noise has a spread of 2 on black and 5 at a brightness of
    // 210.
    variance += cv::Scalar::all(floor * floor);
    cv::sqrt(variance, sigma);
    frame32 += grain.mul(sigma);
    // Colour noise that survives the phone's denoiser as blotches.
    const cv::Size coarse(std::max(2, int(frame32.cols / (3 * scale))), std::max(2, int(frame32.rows / (3 * scale))));
    // One random value per cell of about 3 pixels (times scale), enlarged smoothly to the frame.
    // The channels are drawn independently, which is what gives the blotches colour.
    cv::Mat blotch(coarse, CV_32FC3);
    rng.fill(blotch, cv::RNG::NORMAL, 0, dice.Real(0.5, 3.0));
    cv::resize(blotch, blotch, frame32.size(), 0, 0, cv::INTER_LINEAR);
    frame32 += blotch;
}

// The baseline JPEG tables for brightness and colour.
constexpr int kLumaTable[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int kChromaTable[64] = {17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
                                  99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
                                  99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The 8-point DCT-II basis of JPEG, row k holding frequency k.
struct DctBasis {
    // Every row has length 1 and is at right angles to the others, so the same table read the
    // other way round undoes the transform.
    float c[8][8];
    DctBasis()
    {
        for (int k = 0; k < 8; ++k)
            for (int n = 0; n < 8; ++n)
                c[k][n] = float((k == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * n + 1) * k * 3.14159265358979 / 16));
    }
};

// Puts a float plane through JPEG's only lossy block step, with no file written. Quality must be
// from 1 to 100: 0 would divide by zero, and JpegRoundTrip clamps it beforehand.
void QuantisePlane(cv::Mat& plane, const int* base, int quality)
{
    static const DctBasis basis;
    // Quality 50 gives 100 and leaves the table as it is. Quality 90 gives 20, so a base of 16
    // becomes (16 * 20 + 50) / 100 = 3. Quality 100 gives 0, and the clamp below lifts every step
    // to 1.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    float table[64];
    for (int i = 0; i < 64; ++i)
        table[i] = float(std::clamp((base[i] * scale + 50) / 100, 1, 255));
    cv::Mat padded;
    // Fills up to whole 8 x 8 blocks; the outer % 8 adds nothing when the side already fits.
    // Repeating the last row and column avoids a hard step at the rim that would ring back into
    // the picture.
    cv::copyMakeBorder(plane, padded, 0, (8 - plane.rows % 8) % 8, 0, (8 - plane.cols % 8) % 8, cv::BORDER_REPLICATE);
    float block[8][8], half[8][8];
    for (int by = 0; by < padded.rows; by += 8)
        for (int bx = 0; bx < padded.cols; bx += 8) {
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    block[y][x] = padded.at<float>(by + y, bx + x) - 128;
            // Forward: rows, then columns; quantise; back: columns, then rows.
            for (int y = 0; y < 8; ++y)
                for (int k = 0; k < 8; ++k) {
                    float sum = 0;
                    for (int n = 0; n < 8; ++n)
                        sum += basis.c[k][n] * block[y][n];
                    half[y][k] = sum;
                }
            for (int k = 0; k < 8; ++k)
                for (int x = 0; x < 8; ++x) {
                    float sum = 0;
                    for (int n = 0; n < 8; ++n)
                        sum += basis.c[k][n] * half[n][x];
                    // Row k is the vertical frequency and x the horizontal one, the layout of the
                    // tables. At quality 90, a flat block of 138 has a first coefficient of 80;
                    // with step 3 it rounds to 81 and comes back as 138.125.
                    const float step = table[k * 8 + x];
                    block[k][x] = std::round(sum / step) * step;
                }
            for (int n = 0; n < 8; ++n)
                for (int x = 0; x < 8; ++x) {
                    float sum = 0;
                    for (int k = 0; k < 8; ++k)
                        sum += basis.c[k][n] * block[k][x];
                    half[n][x] = sum;
                }
            for (int y = 0; y < 8; ++y)
                for (int n = 0; n < 8; ++n) {
                    float sum = 0;
                    for (int k = 0; k < 8; ++k)
                        sum += basis.c[k][n] * half[y][k];
                    padded.at<float>(by + y, bx + n) = sum + 128;
                }
        }
    padded(cv::Rect(0, 0, plane.cols, plane.rows)).copyTo(plane);
}

}  // namespace

void JpegRoundTrip(cv::Mat& frame, int quality)
{
    quality = std::clamp(quality, 1, 100);
    cv::Mat ycc;
    cv::cvtColor(frame, ycc, cv::COLOR_BGR2YCrCb);
    std::vector<cv::Mat> planes;
    cv::split(ycc, planes);
    // Colour is kept at half the resolution, rounded up so that an odd last column or row is still
    // covered: 641 becomes 321.
    const cv::Size half((frame.cols + 1) / 2, (frame.rows + 1) / 2);
    for (int c = 0; c < 3; ++c) {
        cv::Mat plane;
        if (c == 0)
            planes[c].convertTo(plane, CV_32F);
        else {
            cv::Mat small;
            cv::resize(planes[c], small, half, 0, 0, cv::INTER_AREA);
            small.convertTo(plane, CV_32F);
        }
        QuantisePlane(plane, c == 0 ? kLumaTable : kChromaTable, quality);
        if (c != 0)
            cv::resize(plane, plane, frame.size(), 0, 0, cv::INTER_LINEAR);
        // Rounds and clips to 0..255; the quantised waves can overshoot both ends.
        plane.convertTo(planes[c], CV_8U);
    }
    cv::merge(planes, ycc);
    cv::cvtColor(ycc, frame, cv::COLOR_YCrCb2BGR);
}

// The order follows the camera: light, lens, sensor, file. The first three steps share one float
// copy, so nothing is rounded or clipped between them. No step moves the picture, so corners known
// beforehand still hold.
void ApplyCamera(cv::Mat& frame, Dice& dice)
{
    // Blur and noise sizes are meant for a frame 1600 wide. A width of 640 gives 0.4, which is
    // raised to 0.5 below so that small frames still get a visible blur.
    const double scale = frame.cols / 1600.0;
    cv::Mat frame32;
    frame.convertTo(frame32, CV_32FC3);
    UnevenLight(frame32, dice);
    Blur(frame32, std::max(0.5, scale), dice);
    Noise(frame32, std::max(0.5, scale), dice);
    frame32.convertTo(frame, CV_8UC3);
    JpegRoundTrip(frame, dice.Int(45, 90));
}

}  // namespace pell::photodesk
