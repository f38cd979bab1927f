#include "outside/detector/DeskCues.h"

#include "outside/detector/CueKernels.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace pell {

namespace {

// Gradient (|dx| + |dy| of a 3 × 3 Sobel) at which lightness and distance from the desk
// count as an edge.
constexpr int kLightnessEdge = 80;
constexpr int kDistanceEdge = 60;

// Median of an 8-bit value histogram.
int Median(const std::array<int, 256>& hist, int total)
{
    int seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (2 * seen >= total)
            return v;
    }
    return 255;
}

int Percentile(const std::array<int, 256>& hist, int total, double share)
{
    int seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[v];
        if (seen >= share * total)
            return v;
    }
    return 255;
}

template <typename F>
void ForEachBorderPixel(int width, int height, int band, F&& f)
{
    for (int y = 0; y < height; ++y) {
        if (y < band || y >= height - band) {
            for (int x = 0; x < width; ++x)
                f(x, y);
        } else {
            for (int x = 0; x < band; ++x) {
                f(x, y);
                f(width - 1 - x, y);
            }
        }
    }
}

}  // namespace

cv::Mat ToBgr(const cv::Mat& m)
{
    if (m.channels() == 3)
        return m;
    cv::Mat bgr;
    cv::cvtColor(m, bgr, m.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_BGRA2BGR);
    return bgr;
}

namespace {

// The rows of a block are summed into a running row buffer first, a plain streaming
// loop the compiler vectorises; a whole factor keeps the pixel mapping exact. With
// the factor known when compiling (`Fixed`, 0 when it is not), the division by the
// block's size becomes a multiplication.
template <int Fixed>
cv::Mat ReduceBgrByBlocks(const cv::Mat& bgr, int factor)
{
    if constexpr (Fixed > 0)
        factor = Fixed;
    const int w = bgr.cols / factor, h = bgr.rows / factor;
    const int rowValues = w * factor * 3;
    // 16 bits hold the sum of up to 257 rows of 8-bit values.
    const int rowsPerSum = std::min(factor, 257);
    std::vector<uint16_t> sums(static_cast<size_t>(rowValues));
    cv::Mat small(h, w, CV_8UC3);
    const uint32_t block = static_cast<uint32_t>(factor) * static_cast<uint32_t>(rowsPerSum);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), uint16_t(0));
        uint16_t* sum = sums.data();
        for (int k = 0; k < rowsPerSum; ++k) {
            const uint8_t* in = bgr.ptr<uint8_t>(y * factor + k);
            for (int i = 0; i < rowValues; ++i)
                sum[i] = static_cast<uint16_t>(sum[i] + in[i]);
        }
        uint8_t* out = small.ptr<uint8_t>(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                uint32_t total = 0;
                for (int k = 0; k < factor; ++k)
                    total += sum[(x * factor + k) * 3 + c];
                out[x * 3 + c] = static_cast<uint8_t>((total + block / 2) / block);
            }
    }
    return small;
}

}  // namespace

// The factors of the usual camera sizes (1280 to 4000 pixels wide) have their own
// compiled loops.
cv::Mat ReduceByBlocks(const cv::Mat& region, int factor)
{
    const cv::Mat bgr = ToBgr(region);
    switch (factor) {
    case 2:
        return ReduceBgrByBlocks<2>(bgr, factor);
    case 3:
        return ReduceBgrByBlocks<3>(bgr, factor);
    case 4:
        return ReduceBgrByBlocks<4>(bgr, factor);
    case 5:
        return ReduceBgrByBlocks<5>(bgr, factor);
    case 6:
        return ReduceBgrByBlocks<6>(bgr, factor);
    default:
        return ReduceBgrByBlocks<0>(bgr, factor);
    }
}

// Lightness and two opponent colour channels (red against green, blue against
// yellow), each centred on 128: cheap to compute and enough to tell paper, cards and
// photos from a desk.
cv::Mat OpponentColour(const cv::Mat& bgr, cv::Mat& lightness)
{
    cv::Mat planes;
    OpponentColourRows(bgr, planes, lightness);
    return planes;
}

cv::Mat BlurredOpponentColour(const cv::Mat& bgr, cv::Mat& lightness)
{
    cv::Mat planes;
    BlurredOpponentColourRows(bgr, planes, lightness);
    return planes;
}

// Colour distance from the desk. Lightness counts fully when the pixel is brighter
// than the desk (paper) and half when darker, so soft shadows cast by the documents
// do not join the documents.
cv::Mat DeskDistance(const cv::Mat& planes, int band)
{
    std::array<std::array<int, 256>, 3> hist{};
    int total = 0;
    ForEachBorderPixel(planes.cols, planes.rows, band, [&](int x, int y) {
        const cv::Vec3b p = planes.at<cv::Vec3b>(y, x);
        for (int c = 0; c < 3; ++c)
            ++hist[c][p[c]];
        ++total;
    });
    const int deskL = Median(hist[0], total), deskA = Median(hist[1], total), deskB = Median(hist[2], total);

    cv::Mat distance;
    DeskDistanceRows(planes, {static_cast<uint8_t>(deskL), static_cast<uint8_t>(deskA), static_cast<uint8_t>(deskB)},
                     distance);
    return distance;
}

// The desk's own spread (texture, noise, light fall-off) sets the threshold.
int DeskThreshold(const cv::Mat& distance, int band)
{
    std::array<int, 256> spread{};
    int total = 0;
    ForEachBorderPixel(distance.cols, distance.rows, band, [&](int x, int y) {
        ++spread[distance.at<uint8_t>(y, x)];
        ++total;
    });
    const int p75 = Percentile(spread, total, 0.75);
    return std::clamp(14 + 2 * p75, 24, 90);
}

cv::Mat WithoutThinLines(const cv::Mat& distance, int width)
{
    cv::Mat opened;
    cv::morphologyEx(distance, opened, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {width, width}));
    return opened;
}

cv::Mat ClosedForMasks(const cv::Mat& opened)
{
    cv::Mat closed;
    cv::morphologyEx(opened, closed, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, {7, 7}));
    return closed;
}

cv::Mat ColourMask(const cv::Mat& closed, int threshold)
{
    cv::Mat mask;
    cv::threshold(closed, mask, threshold, 255, cv::THRESH_BINARY);
    return mask;
}

// Edges of the lightness and of the colour distance from the desk, which also shows
// a coloured card on a desk of the same lightness.
cv::Mat EdgeMask(const cv::Mat& lightness, const cv::Mat& distance)
{
    cv::Mat edges(lightness.size(), CV_8UC1, cv::Scalar(0));
    OrThinGradientEdges(lightness, kLightnessEdge, edges);
    OrThinGradientEdges(distance, kDistanceEdge, edges);
    cv::dilate(edges, edges, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    return edges;
}

}  // namespace pell
