/*
 * Makes pictures that show little more than the card, by two separate routes. One scales a
 * photograph, runs the document detector on it and straightens the first document found; the other
 * skips detection and draws the flat card straight onto a plain desk colour, then blurs it, adds
 * noise and perhaps turns it. The second takes its settings from a random draw made beforehand.
 */
#include "bench/cardgen/CardCutOut.h"

#include "outside/detector/BottomUpFrame.h"
#include "outside/detector/DocumentFinder.h"
#include "outside/detector/QuadCrop.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell::cardgen {
namespace {

double Uniform(std::mt19937& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

}  // namespace

cv::Mat CutOutLikeCapture(const cv::Mat& photo, cv::Size captureSize)
{
    cv::Mat frame;
    // Both sides are scaled independently; a 1600 × 1200 photograph keeps its shape because 2592 ×
    // 1944 is 4 : 3 as well.
    cv::resize(photo, frame, captureSize, 0, 0, cv::INTER_LINEAR);
    // The detector works on stored rows, bottom row first.
    cv::Mat stored;
    cv::flip(frame, stored, 0);
    const std::vector<FoundDocument> found = CDocumentFinder().Find(stored, cv::Rect(0, 0, stored.cols, stored.rows));
    if (found.empty())
        return {};
    StraightenedPicture cut;
    if (!CropQuad(stored, found.front().quad, cut))
        return {};
    return FromBottomUp24(cut.pixels.data(), cut.width, cut.height);
}

cv::Mat CutOutWithMargin(const cv::Mat& card, std::mt19937& rng, const CutOutOptions& o)
{
    const double scale = double(o.width) / card.cols;
    // For an 856 × 540 card at width 1600 and margin 0.01 the pad is 16 and the result 1632 ×
    // 1041. A negative pad shrinks the picture and moves the card's edges outside it.
    const double pad = o.margin * o.width;  // in output pixels, the same on every side
    const cv::Size size(std::max(8, int(std::lround(card.cols * scale + 2 * pad))),
                        std::max(8, int(std::lround(card.rows * scale + 2 * pad))));
    const cv::Scalar desk(Uniform(rng, 30, 110), Uniform(rng, 40, 120), Uniform(rng, 50, 140));
    cv::Mat out(size, CV_8UC3, desk);
    const cv::Mat m = (cv::Mat_<double>(2, 3) << scale, 0, pad, 0, scale, pad);
    // The transparent border leaves the desk colour where the card does not reach; a constant
    // border would paint over it.
    cv::warpAffine(card, out, m, size, cv::INTER_AREA, cv::BORDER_TRANSPARENT);
    if (o.blurSigma > 0)
        cv::GaussianBlur(out, out, cv::Size(0, 0), o.blurSigma);
    if (o.noiseSigma > 0) {
        // Signed 16-bit values hold the negative half of the noise, and converting back clamps the
        // sum to 0 … 255.
        cv::Mat noise(out.size(), CV_16SC3);
        cv::RNG sensor(rng());
        sensor.fill(noise, cv::RNG::NORMAL, 0, o.noiseSigma);
        cv::Mat wide;
        out.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(out, CV_8UC3);
    }
    if (o.upsideDown)
        cv::rotate(out, out, cv::ROTATE_180);
    return out;
}

CutOutOptions RandomCutOut(std::mt19937& rng)
{
    CutOutOptions o;
    o.margin = Uniform(rng, -0.02, 0.03);
    o.width = std::uniform_int_distribution<int>(1100, 1850)(rng);
    o.upsideDown = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
    o.blurSigma = Uniform(rng, 0.3, 1.0);
    o.noiseSigma = Uniform(rng, 1, 4);
    return o;
}

}  // namespace pell::cardgen
