/*
 * Estimates the slant of a page from its long near-horizontal edges and turns the pixels back in
 * place. AdjustSkewText lays a matrix header over the picture's own buffer, MeasureTextSkew
 * reduces it to line segments and their angles, ClusteredSkewAngle picks the dominant angle and
 * RotateAboutCentre resamples by it. Angles stay in radians throughout, and exactly 0 means there
 * is nothing to rotate.
 */
#include "capture/image/deskew/TextDeskew.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pell {

namespace {

struct Cluster {
    double sum = 0;
    double mean = 0;
    int members = 0;
};

}  // namespace

double ClusteredSkewAngle(const std::vector<double>& angles)
{
    std::vector<Cluster> clusters;
    for (const double a : angles) {
        Cluster* nearest = nullptr;
        double distance = 0;
        for (Cluster& c : clusters) {
            const double d = std::abs(a - c.mean);
            if (!nearest || d < distance) {
                nearest = &c;
                distance = d;
            }
        }
        // The result depends on input order because the mean moves: 0.00 opens a cluster, 0.04
        // joins it (mean 0.02), then 0.08 is 0.06 away and opens a second one.
        if (nearest && distance <= 0.05) {
            nearest->sum += a;
            ++nearest->members;
            nearest->mean = nearest->sum / nearest->members;
        } else {
            clusters.push_back(Cluster{a, a, 1});
        }
    }
    const Cluster* largest = nullptr;
    for (const Cluster& c : clusters)
        if (!largest || c.members > largest->members)
            largest = &c;
    return largest ? largest->mean : 0.0;
}

double MeasureTextSkew(const cv::Mat& bgr)
{
    if (bgr.empty())
        return 0;
    cv::Mat half;
    cv::resize(bgr, half, cv::Size(static_cast<int>(bgr.cols * 0.5), static_cast<int>(bgr.rows * 0.5)), 0, 0,
               cv::INTER_LINEAR);
    if (half.empty())
        return 0;
    cv::Mat grey;
    if (half.channels() == 3)
        cv::cvtColor(half, grey, cv::COLOR_BGR2GRAY);
    else
        grey = half.clone();
    cv::Mat edges;
    cv::Canny(grey, edges, 150.0, 200.0, 3);
    std::vector<cv::Vec4i> segments;
    cv::HoughLinesP(edges, segments, 1.0, std::numbers::pi / 180, 100, 700.0, 50.0);
    std::vector<double> angles;
    for (const cv::Vec4i& s : segments) {
        const int dx = s[2] - s[0], dy = s[3] - s[1];
        // Strict comparison drops vertical and exact 45° segments, so column rules do not vote.
        if (std::abs(dy) < std::abs(dx))
            angles.push_back(std::atan2(double(dy), double(dx)));
    }
    return ClusteredSkewAngle(angles);
}

cv::Mat RotateAboutCentre(const cv::Mat& bgr, double angle)
{
    // The sampling matrix maps an output pixel, counted from the output's centre,
    // to its source point: [cos a, −sin a, w/2; sin a, cos a, h/2].
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = (bgr.cols - 1) / 2.0, cy = (bgr.rows - 1) / 2.0;
    const double bx = bgr.cols / 2.0, by = bgr.rows / 2.0;
    const cv::Matx23d toSource(c, -s, bx - (c * cx - s * cy), s, c, by - (s * cx + c * cy));
    cv::Mat rotated;
    // toSource already maps output to source; without WARP_INVERSE_MAP OpenCV would invert it and
    // turn the picture the other way.
    cv::warpAffine(bgr, rotated, toSource, bgr.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    return rotated;
}

bool AdjustSkewText(CPicture& picture)
{
    if (!picture.IsValid() || picture.GetBpp() != 24)
        return false;
    cv::Mat rows(picture.GetHeight(), picture.GetWidth(), CV_8UC3, picture.GetBits(),
                 static_cast<size_t>(picture.GetRowBytes()));
    const double angle = MeasureTextSkew(rows);
    if (angle == 0)
        return true;
    // Size and type match, so copyTo writes into the picture's buffer; assigning the result to
    // rows would only repoint the header.
    RotateAboutCentre(rows, angle).copyTo(rows);
    return true;
}

}  // namespace pell
