#include "analysis/orientation/RotateImage.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace pell {
namespace {

constexpr double kPi = 3.141592653589793;

// |angle| mod 180, with angles beyond 90 folded back.
double FoldedAngle(double angleDegrees)
{
    double a = std::fmod(std::fabs(angleDegrees), 180.0);
    if (a > 90.0)
        a = 90.0 - std::fmod(a, 90.0);
    return a;
}

}  // namespace

cv::Size RotatedSize(cv::Size size, double angleDegrees)
{
    const double theta = FoldedAngle(angleDegrees) * kPi / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    return {static_cast<int>(c * size.width + s * size.height + 1), static_cast<int>(s * size.width + c * size.height + 1)};
}

cv::Mat RotateImage(const cv::Mat& image, double angleDegrees, bool clockwise)
{
    if (image.empty())
        return {};
    const int w = image.cols, h = image.rows;
    const double a = FoldedAngle(angleDegrees);
    const cv::Size outSize = RotatedSize(image.size(), angleDegrees);

    // The image sits in the middle of a black square large enough for any turn.
    const int d = static_cast<int>(std::sqrt(double(w) * w + double(h) * h) + 10);
    cv::Mat canvas = cv::Mat::zeros(d, d, image.type());
    const int g = (d + 1) / 2;
    image.copyTo(canvas(cv::Rect(g - w / 2, g - h / 2, w, h)));

    // Sampling matrix around the canvas centre, in single precision: output pixel
    // (x, y) reads the canvas at M · (x - (W'-1)/2, y - (H'-1)/2, 1).
    const double phi = (clockwise ? a : -a) * kPi / 180.0;
    const float m11 = float(std::cos(phi)), m12 = float(std::sin(phi)), m13 = float(d * 0.5);
    const float m21 = float(-std::sin(phi)), m22 = float(std::cos(phi)), m23 = float(d * 0.5);
    const double cx = (outSize.width - 1) * 0.5, cy = (outSize.height - 1) * 0.5;
    const cv::Matx23d inverse(m11, m12, m13 - m11 * cx - m12 * cy, m21, m22, m23 - m21 * cx - m22 * cy);

    cv::Mat out;
    cv::warpAffine(canvas, out, inverse, outSize, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    return out;
}

}  // namespace pell
