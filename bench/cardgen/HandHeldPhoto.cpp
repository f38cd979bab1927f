/*
 * Lays a flat card picture on a drawn desk and degrades the result as a phone camera would.
 * HandHeldPhoto takes the background from Surface, warps the card and a coverage mask with one
 * transform, blends them under shadow, colour cast and glare, then blurs, adds noise and converts
 * to 8 bits. Blending runs on floats in the 0 … 255 scale, so values may overshoot until that
 * conversion. The random choices all come from the caller's generator, so adding or moving a draw
 * changes the later pictures of a seed.
 */
#include "bench/cardgen/HandHeldPhoto.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <cmath>
#include <vector>

namespace pell::cardgen {
namespace {

double Uniform(std::mt19937& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

cv::Mat Surface(cv::Size size, std::mt19937& rng)
{
    cv::Mat surface(size, CV_32FC3);
    const int kind = int(Uniform(rng, 0, 3));
    if (kind == 0) {  // light laminate
        surface.setTo(cv::Scalar(Uniform(rng, 170, 220), Uniform(rng, 170, 220), Uniform(rng, 170, 225)));
    } else if (kind == 1) {  // dark cloth with a weave
        surface.setTo(cv::Scalar(Uniform(rng, 20, 70), Uniform(rng, 20, 60), Uniform(rng, 20, 60)));
        for (int y = 0; y < size.height; y += 6)
            cv::line(surface, {0, y}, {size.width, y}, cv::Scalar::all(Uniform(rng, 10, 25)), 2);
    } else {  // a printed tablecloth: checks
        const cv::Scalar a(Uniform(rng, 60, 200), Uniform(rng, 60, 200), Uniform(rng, 60, 200));
        const cv::Scalar b = a * 0.6;
        // The tile position picks the colour: (0, 0) gives b, (60, 0) gives a, (60, 60) gives b
        // again. The intersection trims the last tiles, because 1600 is not a multiple of 60 and a
        // Rect past the edge would make OpenCV throw.
        for (int y = 0; y < size.height; y += 60)
            for (int x = 0; x < size.width; x += 60)
                surface(cv::Rect(x, y, 60, 60) & cv::Rect(0, 0, size.width, size.height)).setTo(((x + y) / 60) % 2 ? a : b);
    }
    cv::Mat grain(size, CV_32FC3);
    // Seeding from rng ties the grain to the caller's seed.
    cv::RNG(rng()).fill(grain, cv::RNG::NORMAL, 0, 6);
    return surface + grain;
}

}  // namespace

// The card must be non-empty and have three channels: its size is a divisor, convertTo changes
// only the depth, and the blend indexes channels 0 … 2.
HandHeldShot HandHeldPhoto(const cv::Mat& card, std::mt19937& rng)
{
    const bool large = Uniform(rng, 0, 1) < 0.5;
    const cv::Size size = large ? cv::Size(2048, 1536) : cv::Size(1600, 1200);
    cv::Mat photo = Surface(size, rng);

    cv::Mat flat = card;
    if (Uniform(rng, 0, 1) < 0.2)
        cv::rotate(card, flat, cv::ROTATE_180);
    const double width = size.width * Uniform(rng, 0.5, 0.7);
    const double height = width * flat.rows / flat.cols;
    const double angle = Uniform(rng, -20, 20) * CV_PI / 180;
    const cv::Point2d centre(size.width * Uniform(rng, 0.4, 0.6), size.height * Uniform(rng, 0.4, 0.6));
    // A slant: the far edge shorter than the near one, in a random direction.
    const double slant = Uniform(rng, 0, 0.07);
    const bool alongWidth = Uniform(rng, 0, 1) < 0.5;
    // Clockwise from the top left, the same order as `from`, because getPerspectiveTransform pairs
    // the points by index.
    const std::array<cv::Point2d, 4> corner = {cv::Point2d(-1, -1), cv::Point2d(1, -1), cv::Point2d(1, 1),
                                               cv::Point2d(-1, 1)};
    std::vector<cv::Point2f> from = {{0, 0}, {float(flat.cols), 0}, {float(flat.cols), float(flat.rows)},
                                     {0, float(flat.rows)}};
    std::vector<cv::Point2f> to;
    for (const cv::Point2d& k : corner) {
        // With slant 0.06 along the width, the top edge gets 0.97 of the width and the bottom edge
        // 1.03, while the height stays. Otherwise the left edge is the shorter one. The rotation
        // comes after this.
        const double shrink = 1 - slant * ((alongWidth ? k.y : k.x) < 0 ? 1 : -1) * 0.5;
        const double x = k.x * width / 2 * (alongWidth ? shrink : 1), y = k.y * height / 2 * (alongWidth ? 1 : shrink);
        to.emplace_back(float(centre.x + x * std::cos(angle) - y * std::sin(angle)),
                        float(centre.y + x * std::sin(angle) + y * std::cos(angle)));
    }
    const cv::Mat warp = cv::getPerspectiveTransform(from, to);
    cv::Mat cardF, warped, mask;
    flat.convertTo(cardF, CV_32FC3);
    cv::warpPerspective(cardF, warped, warp, size, cv::INTER_CUBIC);
    // Warping a matrix of ones gives each pixel's card coverage: 1 inside, 0 on the desk,
    // fractions along the edge.
    cv::warpPerspective(cv::Mat(flat.size(), CV_32F, cv::Scalar(1)), mask, warp, size, cv::INTER_LINEAR);
    std::vector<cv::Mat> ch, wc;
    cv::split(photo, ch);
    cv::split(warped, wc);
    // A shadow across part of the scene (a hand or the phone), soft edged.
    cv::Mat shade(size, CV_32F, cv::Scalar(1));
    if (Uniform(rng, 0, 1) < 0.5) {
        const cv::Point a(int(Uniform(rng, 0, size.width)), 0), b(int(Uniform(rng, 0, size.width)), size.height);
        std::vector<cv::Point> half = {a, b, {Uniform(rng, 0, 1) < 0.5 ? 0 : size.width, size.height},
                                       {a.x < size.width / 2 ? 0 : size.width, 0}};
        cv::fillConvexPoly(shade, half, cv::Scalar(Uniform(rng, 0.55, 0.8)));
        // Size (0, 0) lets OpenCV derive the kernel from the sigma.
        cv::GaussianBlur(shade, shade, cv::Size(0, 0), 25);
    }
    // A glare spot on the laminate.
    cv::Mat glare(size, CV_32F, cv::Scalar(0));
    if (Uniform(rng, 0, 1) < 0.3) {
        cv::ellipse(glare, cv::Point(int(Uniform(rng, centre.x - width / 3, centre.x + width / 3)),
                                     int(Uniform(rng, centre.y - height / 3, centre.y + height / 3))),
                    cv::Size(int(Uniform(rng, 30, 110)), int(Uniform(rng, 15, 50))), Uniform(rng, 0, 180), 0, 360,
                    cv::Scalar(Uniform(rng, 25, 70)), cv::FILLED);
        cv::GaussianBlur(glare, glare, cv::Size(0, 0), 18);
        // Keeps the spot on the card; the desk gets no glare.
        glare = glare.mul(mask);
    }
    const cv::Scalar cast(Uniform(rng, 0.9, 1.05), Uniform(rng, 0.95, 1.05), Uniform(rng, 0.9, 1.1));
    for (int i = 0; i < 3; ++i) {
        // The warp leaves black outside the card, so wc already fades at the edge and must not be
        // multiplied by the mask again, or a dark rim would appear. Glare is added last, so
        // neither shadow nor cast changes it.
        ch[size_t(i)] = (ch[size_t(i)].mul(1 - mask) + wc[size_t(i)]).mul(shade) * cast[i] + glare;
    }
    cv::merge(ch, photo);
    if (Uniform(rng, 0, 1) < 0.5) {
        cv::GaussianBlur(photo, photo, cv::Size(0, 0), Uniform(rng, 0.5, 1.2));
    } else {
        // Hand shake: a short straight smear.
        const int length = int(Uniform(rng, 2, 4));
        cv::Mat kernel(length * 2 + 1, length * 2 + 1, CV_32F, cv::Scalar(0));
        const double a = Uniform(rng, 0, CV_PI);
        const cv::Point c(length, length), d(int(std::lround(std::cos(a) * length)), int(std::lround(std::sin(a) * length)));
        cv::line(kernel, c - d, c + d, cv::Scalar(1), 1, cv::LINE_AA);
        // Dividing by the sum keeps the brightness; an unscaled line of five ones would make the
        // picture five times brighter.
        cv::filter2D(photo, photo, -1, kernel / cv::sum(kernel)[0]);
    }
    // Noise follows the blur so that it stays sharp from pixel to pixel, as sensor noise does.
    cv::Mat noise(size, CV_32FC3);
    cv::RNG(rng()).fill(noise, cv::RNG::NORMAL, 0, Uniform(rng, 2, 7));
    photo += noise;
    HandHeldShot shot;
    // Rounds and clamps to 0 … 255, so glare on a bright area saturates to white here.
    photo.convertTo(shot.picture, CV_8UC3);
    shot.jpegQuality = int(Uniform(rng, 65, 90));
    return shot;
}

}  // namespace pell::cardgen
