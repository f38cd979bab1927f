#include "outside/detector/EdgeSegments.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell {

namespace {

// Gradient (|dx| + |dy| of a 3 × 3 Sobel) from which lightness and distance from the
// desk take part, and the steps a full turn of its direction is measured in.
constexpr int kLightnessStep = 80;
constexpr int kDistanceStep = 100;
constexpr int kDirections = 64;
// Pixels of one segment have their direction in the same of this many sectors.
constexpr int kSectors = 16;
constexpr int kPerSector = kDirections / kSectors;
// A segment: at least this many pixels, this long and at most this wide.
constexpr int kMinSegmentPixels = 10;
constexpr double kMinSegment = 7;
constexpr double kMaxSegmentWidth = 4.5;

int Root(std::vector<int>& parent, int i)
{
    while (parent[size_t(i)] != i) {
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

// Sums of the pixel positions of one connected run.
struct Moments {
    double n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
};

constexpr uint8_t kNoDirection = 255;

// The direction of the vector (x, y) in kDirections steps of a full turn, from an
// arctangent approximation good to a quarter of a degree.
uint8_t DirectionStep(int x, int y)
{
    const int ax = std::abs(x), ay = std::abs(y);
    const int big = std::max(ax, ay);
    if (big == 0)
        return 0;
    const float t = float(std::min(ax, ay)) / float(big);
    float turn = t * (0.125f + 0.0435f * (1 - t));  // atan(t) / 2π, within the first octant
    if (ay > ax)
        turn = 0.25f - turn;
    if (x < 0)
        turn = 0.5f - turn;
    if (y < 0)
        turn = 1 - turn;
    return static_cast<uint8_t>(int(turn * kDirections) % kDirections);
}

// Pixels passed over at once where none of them is steep.
constexpr int kSkipBlock = 8;

// Whether any of kSkipBlock pixels from the given gradient pointers is steep in
// lightness or in distance from the desk.
bool AnySteep(const int16_t* gx, const int16_t* gy, const int16_t* hx, const int16_t* hy)
{
#if CV_SIMD128
    const cv::v_int16x8 light = cv::v_reinterpret_as_s16(cv::v_abs(cv::v_load(gx))) +
                                cv::v_reinterpret_as_s16(cv::v_abs(cv::v_load(gy)));
    const cv::v_int16x8 far = cv::v_reinterpret_as_s16(cv::v_abs(cv::v_load(hx))) +
                              cv::v_reinterpret_as_s16(cv::v_abs(cv::v_load(hy)));
    return cv::v_check_any((light > cv::v_setall_s16(kLightnessStep - 1)) | (far > cv::v_setall_s16(kDistanceStep - 1)));
#else
    (void)gx, (void)gy, (void)hx, (void)hy;
    return true;
#endif
}

// The gradient direction of every pixel of the search area where lightness or
// distance from the desk changes steeply, in kDirections steps of a full turn;
// kNoDirection elsewhere. `steep` lists those pixels in raster order. The pixels of
// the frame's border have none.
void Directions(const cv::Mat& lightness, const cv::Mat& distance, const cv::Mat& area, std::vector<uint8_t>& direction,
                std::vector<int>& steep)
{
    const int w = lightness.cols, h = lightness.rows;
    cv::Mat lx, ly, dx, dy;
    cv::spatialGradient(lightness, lx, ly, 3);
    cv::spatialGradient(distance, dx, dy, 3);
    direction.assign(size_t(w) * size_t(h), kNoDirection);
    steep.clear();
    for (int y = 1; y + 1 < h; ++y) {
        const int16_t* gx = lx.ptr<int16_t>(y);
        const int16_t* gy = ly.ptr<int16_t>(y);
        const int16_t* hx = dx.ptr<int16_t>(y);
        const int16_t* hy = dy.ptr<int16_t>(y);
        const uint8_t* inside = area.ptr<uint8_t>(y);
        uint8_t* out = direction.data() + size_t(y) * size_t(w);
        for (int x = 1; x + 1 < w; ++x) {
            if ((x - 1) % kSkipBlock == 0 && x + kSkipBlock < w && !AnySteep(gx + x, gy + x, hx + x, hy + x)) {
                x += kSkipBlock - 1;
                continue;
            }
            const int light = std::abs(int(gx[x])) + std::abs(int(gy[x])) - kLightnessStep;
            const int far = std::abs(int(hx[x])) + std::abs(int(hy[x])) - kDistanceStep;
            if ((light < 0 && far < 0) || !inside[x])
                continue;
            out[x] = light >= far ? DirectionStep(gx[x], gy[x]) : DirectionStep(hx[x], hy[x]);
            steep.push_back(y * w + x);
        }
    }
}

// Buffers of the size of the picture, shared by the two sets of sectors.
struct RunBuffers {
    std::vector<uint8_t> sector;
    std::vector<int> parent;  // union-find forest over pixel indices
    std::vector<int> run;     // index of a root's run
};

// Runs of 8-connected pixels whose direction falls into the same sector (the
// sectors turned by `offset` directions), as long and thin as a side, added to
// `segments`. Within one sector a run cannot bend round a blurred corner.
void AddSegments(const std::vector<uint8_t>& direction, const std::vector<int>& steep, int w, int offset,
                 RunBuffers& buffers, std::vector<EdgeSegment>& segments)
{
    std::vector<uint8_t>& sector = buffers.sector;
    std::vector<int>& parent = buffers.parent;
    std::vector<int>& run = buffers.run;
    // Pixels that are not steep have no sector in every set; only the steep ones
    // change from one set to the next.
    if (sector.size() != direction.size())
        sector.assign(direction.size(), kNoDirection);
    parent.resize(direction.size());
    run.resize(direction.size());
    for (const int i : steep)
        sector[size_t(i)] = static_cast<uint8_t>(((direction[size_t(i)] + offset) / kPerSector) % kSectors);
    for (const int i : steep) {
        const uint8_t own = sector[size_t(i)];
        parent[size_t(i)] = i;
        run[size_t(i)] = -1;
        // The root of i's run so far; a root is always the smallest pixel index of
        // its run, so joining keeps the smaller of the two.
        int a = i;
        const auto join = [&](int j) {
            const int b = Root(parent, j);
            if (a != b) {
                parent[size_t(std::max(a, b))] = std::min(a, b);
                a = std::min(a, b);
            }
        };
        // Earlier neighbours that touch each other are in one run already: the left,
        // upper-left and upper-right ones all touch the one straight above, and the
        // upper-left one touches the left one. Each run is joined once.
        const auto same = [&](int j) { return sector[size_t(j)] == own; };
        if (same(i - w)) {
            join(i - w);
            continue;
        }
        if (same(i - 1))
            join(i - 1);
        else if (same(i - w - 1))
            join(i - w - 1);
        if (same(i - w + 1))
            join(i - w + 1);
    }
    std::vector<Moments> runs;
    for (const int i : steep) {
        const int r = Root(parent, i);
        if (run[size_t(r)] < 0) {
            run[size_t(r)] = static_cast<int>(runs.size());
            runs.emplace_back();
        }
        const int row = i / w;
        const double x = i - row * w, y = row;
        Moments& m = runs[size_t(run[size_t(r)])];
        m.n += 1;
        m.x += x;
        m.y += y;
        m.xx += x * x;
        m.yy += y * y;
        m.xy += x * y;
    }
    for (const Moments& m : runs) {
        if (m.n < kMinSegmentPixels)
            continue;
        const double cx = m.x / m.n, cy = m.y / m.n;
        const double vxx = m.xx / m.n - cx * cx, vyy = m.yy / m.n - cy * cy, vxy = m.xy / m.n - cx * cy;
        // Eigenvalues of the 2 × 2 covariance; a uniform stretch of length L has
        // variance L² / 12 along it.
        const double mean = (vxx + vyy) / 2, spread = std::sqrt(((vxx - vyy) / 2) * ((vxx - vyy) / 2) + vxy * vxy);
        const double along = mean + spread, across = std::max(0.0, mean - spread);
        const double length = std::sqrt(12 * along), width = std::sqrt(12 * across);
        if (length < kMinSegment || width > kMaxSegmentWidth)
            continue;
        const double angle = 0.5 * std::atan2(2 * vxy, vxx - vyy);
        const cv::Point2f half(static_cast<float>(std::cos(angle) * length / 2),
                               static_cast<float>(std::sin(angle) * length / 2));
        const cv::Point2f centre(static_cast<float>(cx), static_cast<float>(cy));
        segments.push_back({centre - half, centre + half});
    }
}

// Two sets of sectors, the second turned by half a sector, so that a side whose
// direction lies on a sector's boundary is whole in the other.
}  // namespace

std::vector<EdgeSegment> StraightSegments(const cv::Mat& lightness, const cv::Mat& distance, const cv::Mat& area)
{
    std::vector<uint8_t> direction;
    std::vector<int> steep;
    Directions(lightness, distance, area, direction, steep);
    RunBuffers buffers;
    std::vector<EdgeSegment> segments;
    AddSegments(direction, steep, lightness.cols, 0, buffers, segments);
    AddSegments(direction, steep, lightness.cols, kPerSector / 2, buffers, segments);
    return segments;
}

}  // namespace pell
