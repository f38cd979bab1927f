/*
 * Straightens a quadrilateral into an upright 24-bit picture by a perspective warp. The corners
 * are clamped, ordered and tested for convexity before the output size is measured from them, and
 * the warp writes straight into the caller's buffer. On failure the output is left empty.
 */
#include "outside/detector/QuadCrop.h"

#include "outside/detector/BottomUpFrame.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell {

namespace {

double Distance(cv::Point2f a, cv::Point2f b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

}  // namespace

bool CropQuad(const cv::Mat& stored, Quad quad, StraightenedPicture& out)
{
    out = StraightenedPicture{};
    if (stored.empty() || stored.depth() != CV_8U)
        return false;
    // Clamping can flatten a quadrilateral lying mostly outside the picture, so the convexity test
    // has to come after it.
    for (cv::Point2f& c : quad.corners) {
        c.x = std::clamp(c.x, 0.0f, static_cast<float>(stored.cols - 1));
        c.y = std::clamp(c.y, 0.0f, static_cast<float>(stored.rows - 1));
    }
    OrderForScreen(quad);
    if (!IsConvexQuad(quad))
        return false;
    const auto& [tl, tr, br, bl] = quad.corners;
    // Corners are pixel centres, so a side from x = 0 to x = 99 covers 100 pixels; hence the + 1.
    const int width = static_cast<int>(std::lround(std::max(Distance(tl, tr), Distance(bl, br)))) + 1;
    const int height = static_cast<int>(std::lround(std::max(Distance(tl, bl), Distance(tr, br)))) + 1;
    if (width < 2 || height < 2)
        return false;

    cv::Mat source = stored;
    if (stored.channels() != 3)
        cv::cvtColor(stored, source, stored.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGRA2BGR);
    // Rows are stored bottom-up on both sides: the top-left corner lands in the last row.
    const cv::Point2f from[4] = {tl, tr, br, bl};
    const cv::Point2f to[4] = {{0, float(height - 1)}, {float(width - 1), float(height - 1)}, {float(width - 1), 0}, {0, 0}};
    const cv::Mat transform = cv::getPerspectiveTransform(from, to);

    const int rowBytes = PaddedRowBytes(width, 24);
    out.pixels.assign(static_cast<size_t>(rowBytes) * height, 0);
    // This matrix only borrows the vector's memory, so the vector must not be resized before the
    // warp is done. Size and type match what warpPerspective produces, so it writes in place
    // instead of allocating.
    cv::Mat target(height, width, CV_8UC3, out.pixels.data(), static_cast<size_t>(rowBytes));
    cv::warpPerspective(source, target, transform, target.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    out.width = width;
    out.height = height;
    return true;
}

}  // namespace pell
