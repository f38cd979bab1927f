/*
 * Composes a photograph of a card in floating point and converts it to 8 bits only at the end. A
 * textured desk is drawn, the card is warped onto it through a mask with a shadow beneath, and
 * then light falloff, blur and sensor noise are applied to the whole picture. All randomness comes
 * from the caller's generator, directly or as the seed of an OpenCV generator, so adding or
 * reordering draws changes the pictures that follow.
 */
#include "bench/cardgen/CardPhotograph.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace pell::cardgen {
namespace {

double Uniform(std::mt19937& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

// A wooden or matt desk surface: a base colour with grain stripes and mottling.
cv::Mat Desk(int width, int height, std::mt19937& rng)
{
    const cv::Scalar base(Uniform(rng, 30, 110), Uniform(rng, 40, 120), Uniform(rng, 50, 140));
    cv::Mat desk(height, width, CV_32FC3, base);
    cv::RNG noise(rng());
    // One random value per 8 rows, stretched over the full width, gives horizontal stripes: a
    // height of 1200 starts from 151 values.
    cv::Mat grain(height / 8 + 1, 1, CV_32F);
    noise.fill(grain, cv::RNG::NORMAL, 0, 12);
    cv::resize(grain, grain, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    // A coarse grid, 41 × 31 for a 1600 × 1200 picture, enlarges into soft patches about 40 pixels
    // across.
    cv::Mat mottle(height / 40 + 1, width / 40 + 1, CV_32F);
    noise.fill(mottle, cv::RNG::NORMAL, 0, 8);
    cv::resize(mottle, mottle, cv::Size(width, height), 0, 0, cv::INTER_CUBIC);
    std::vector<cv::Mat> ch;
    cv::split(desk, ch);
    // The same offset goes to each channel, so the texture changes brightness and leaves the
    // differences between the channels alone.
    for (auto& c : ch)
        c += grain + mottle;
    cv::merge(ch, desk);
    return desk;
}

}  // namespace

cv::Mat Photograph(const cv::Mat& card, std::mt19937& rng, const PhotoOptions& o)
{
    cv::Mat photo = Desk(o.width, o.height, rng);

    // Card size in the photo: 45–70 % of the photo's width.
    const double cardWidth = o.width * Uniform(rng, 0.45, 0.7);
    const double cardHeight = cardWidth * card.rows / card.cols;
    const cv::Point2d centre(o.width / 2.0 + Uniform(rng, -0.1, 0.1) * o.width,
                             o.height / 2.0 + Uniform(rng, -0.1, 0.1) * o.height);
    const double angle = Uniform(rng, -o.maxRotationDeg, o.maxRotationDeg) * CV_PI / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    // Corners run top left, top right, bottom right, bottom left, the same order as src; a
    // different order would twist or mirror the card.
    const cv::Point2d half[4] = {{-cardWidth / 2, -cardHeight / 2}, {cardWidth / 2, -cardHeight / 2},
                                 {cardWidth / 2, cardHeight / 2}, {-cardWidth / 2, cardHeight / 2}};
    std::vector<cv::Point2f> src = {{0, 0}, {float(card.cols), 0}, {float(card.cols), float(card.rows)},
                                    {0, float(card.rows)}};
    std::vector<cv::Point2f> dst;
    for (const auto& h : half) {
        const double jx = Uniform(rng, -o.maxPerspective, o.maxPerspective) * cardWidth;
        const double jy = Uniform(rng, -o.maxPerspective, o.maxPerspective) * cardHeight;
        // The corner is turned about the card's centre first and then displaced on its own, which
        // is what gives the perspective.
        dst.emplace_back(float(centre.x + h.x * c - h.y * s + jx), float(centre.y + h.x * s + h.y * c + jy));
    }
    const cv::Mat m = cv::getPerspectiveTransform(src, dst);
    cv::Mat cardF, warped, mask;
    card.convertTo(cardF, CV_32FC3);
    cv::warpPerspective(cardF, warped, m, photo.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
    // Warping a picture of ones with the same matrix yields the card's coverage: 1 inside, 0
    // outside and fractions along the edge.
    cv::warpPerspective(cv::Mat(card.size(), CV_32F, cv::Scalar(1)), mask, m, photo.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT);
    // A soft shadow under the card, then the card itself.
    cv::Mat shadow;
    cv::GaussianBlur(mask, shadow, cv::Size(0, 0), 6);
    std::vector<cv::Mat> ch, wc;
    cv::split(photo, ch);
    cv::split(warped, wc);
    for (size_t i = 0; i < 3; ++i) {
        // Full shadow leaves 65 % of the desk's brightness. The shadow has to be applied before
        // the card covers it, or it would darken the card too.
        ch[i] = ch[i].mul(1 - 0.35 * shadow);
        // The warped card was blended with black at its edge and so already carries the mask's
        // weight; multiplying it by the mask again would leave a dark rim.
        ch[i] = ch[i].mul(1 - mask) + wc[i];
    }

    // Light falls off towards one side.
    cv::Mat light(o.height, o.width, CV_32F);
    const double lx = Uniform(rng, 0, o.width), ly = Uniform(rng, 0, o.height);
    // No pixel lies farther from the light than the diagonal, so the factor stays between dim and
    // 1. With dim 0.7, half a diagonal away gives 0.85.
    const double reach = std::hypot(o.width, o.height);
    const double dim = Uniform(rng, o.minLight, 1.0);
    for (int y = 0; y < o.height; ++y) {
        auto* row = light.ptr<float>(y);
        for (int x = 0; x < o.width; ++x)
            row[x] = float(1 - (1 - dim) * std::hypot(x - lx, y - ly) / reach);
    }
    for (auto& c2 : ch)
        c2 = c2.mul(light);
    cv::merge(ch, photo);

    const double sigma = Uniform(rng, 0.3, o.maxBlurSigma);
    // Blur comes before noise, as lens blur precedes the sensor; the other way round the noise
    // would be smoothed away.
    cv::GaussianBlur(photo, photo, cv::Size(0, 0), sigma);
    cv::Mat noise(photo.size(), CV_32FC3);
    cv::RNG sensor(rng());
    sensor.fill(noise, cv::RNG::NORMAL, 0, Uniform(rng, 1, o.maxNoiseSigma));
    photo += noise;
    cv::Mat out;
    photo.convertTo(out, CV_8UC3);
    return out;
}

}  // namespace pell::cardgen
