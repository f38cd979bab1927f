#include "capture/preview/PreviewFrame.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell {

namespace {

struct Span {
    double from, to;
};

// The region scaled to outW × outH. OpenCV's area averaging is fast only for whole
// factors (about 12 ms a 1280 × 960 frame otherwise, on every frame): a large
// shrink first averages whole blocks of k × k pixels, and bilinear scaling, which
// does not alias below a factor of 2, does the rest.
cv::Mat ScaleRegion(const cv::Mat& region, int outW, int outH)
{
    const int k = std::min(region.cols / outW, region.rows / outH);
    cv::Mat source = region;
    cv::Mat averaged;
    if (k >= 2) {
        const cv::Mat whole = region(cv::Rect(0, 0, region.cols / k * k, region.rows / k * k));
        cv::resize(whole, averaged, cv::Size(whole.cols / k, whole.rows / k), 0, 0, cv::INTER_AREA);
        source = averaged;
    }
    cv::Mat scaled;
    cv::resize(source, scaled, cv::Size(outW, outH), 0, 0, cv::INTER_LINEAR);
    return scaled;
}

}  // namespace

PreviewFrame ScaleFrameForPreview(const uint8_t* pixels, int width, int height, int rowBytes, int rotateMode,
                                  const IntRect& r, int clientWidth, int clientHeight)
{
    PreviewFrame out;
    if (!pixels || width <= 0 || height <= 0 || r.Width() <= 0 || r.Height() <= 0)
        return out;
    rotateMode &= 3;
    const bool quarter = rotateMode % 2 != 0;
    const int dw = quarter ? height : width;  // size of the rotated frame
    const int dh = quarter ? width : height;
    const double scaleX = double(r.Width()) / dw;  // client pixels per displayed frame pixel
    const double scaleY = double(r.Height()) / dh;

    // Visible part of the picture rectangle, in displayed-frame pixels.
    const int vl = std::max(r.Left, 0), vt = std::max(r.Top, 0);
    const int vr = std::min(r.Right, clientWidth), vb = std::min(r.Bottom, clientHeight);
    if (vl >= vr || vt >= vb)
        return out;
    const Span dx{(vl - r.Left) / scaleX, (vr - r.Left) / scaleX};
    const Span dy{(vt - r.Top) / scaleY, (vb - r.Top) / scaleY};

    // The same region in the unrotated frame, rows counted from the top.
    Span sx, sy;
    switch (rotateMode) {
    case 1:  // a quarter turn counter-clockwise: displayed (x, y) = source (w-1-y, x)
        sx = {width - dy.to, width - dy.from};
        sy = dx;
        break;
    case 2:
        sx = {width - dx.to, width - dx.from};
        sy = {height - dy.to, height - dy.from};
        break;
    case 3:  // a quarter turn clockwise: displayed (x, y) = source (y, h-1-x)
        sx = dy;
        sy = {height - dx.to, height - dx.from};
        break;
    default:
        sx = dx;
        sy = dy;
        break;
    }
    const int x0 = std::clamp(int(std::floor(sx.from)), 0, width - 1);
    const int x1 = std::clamp(int(std::ceil(sx.to)), x0 + 1, width);
    const int y0 = std::clamp(int(std::floor(sy.from)), 0, height - 1);
    const int y1 = std::clamp(int(std::ceil(sy.to)), y0 + 1, height);

    // Scale in source orientation: source columns become displayed rows for a
    // quarter turn.
    const double fx = quarter ? scaleY : scaleX;
    const double fy = quarter ? scaleX : scaleY;
    const int outW = std::max(1, int(std::lround((x1 - x0) * fx)));
    const int outH = std::max(1, int(std::lround((y1 - y0) * fy)));

    // Rows [y0, y1) from the top are rows [height - y1, height - y0) of the buffer.
    const cv::Mat frame(height, width, CV_8UC3, const_cast<uint8_t*>(pixels), size_t(rowBytes));
    const cv::Mat roi = frame(cv::Range(height - y1, height - y0), cv::Range(x0, x1));
    const cv::Mat scaled = ScaleRegion(roi, outW, outH);

    // Bottom-up to top-down and rotation, folded into one pass where possible.
    switch (rotateMode) {
    case 1: {  // flip rows, then counter-clockwise = transpose and flip both
        cv::Mat t;
        cv::transpose(scaled, t);
        cv::flip(t, out.Image, -1);
        break;
    }
    case 2:  // flip rows, then half turn = flip columns
        cv::flip(scaled, out.Image, 1);
        break;
    case 3:  // flip rows, then clockwise = transpose
        cv::transpose(scaled, out.Image);
        break;
    default:
        cv::flip(scaled, out.Image, 0);
        break;
    }

    // Where the region's top-left corner lies in the displayed frame.
    double px, py;
    switch (rotateMode) {
    case 1:
        px = y0;
        py = width - x1;
        break;
    case 2:
        px = width - x1;
        py = height - y1;
        break;
    case 3:
        px = height - y1;
        py = x0;
        break;
    default:
        px = x0;
        py = y0;
        break;
    }
    out.X = r.Left + int(std::lround(px * scaleX));
    out.Y = r.Top + int(std::lround(py * scaleY));
    return out;
}

}  // namespace pell
