#include "platform/threshold/HistogramThreshold.h"

#include <array>
#include <cmath>
#include <optional>

namespace pell {
namespace {

using Histogram = std::array<double, 256>;

// Keeps the first candidate that reaches the maximum score; later ones replace it only
// when strictly larger.
class BestCandidate {
public:
    void Offer(int level, double score)
    {
        if (!level_ || score > score_) {
            level_ = level;
            score_ = score;
        }
    }
    const std::optional<int>& Level() const { return level_; }

private:
    std::optional<int> level_;
    double score_ = 0.0;
};

// Sums over the levels of one class: count, Σ v·h, Σ v²·h, Σ h·ln h, levels used.
struct ClassSums {
    double n = 0, s1 = 0, s2 = 0, hLogH = 0;
    int levels = 0;

    void Add(int v, double count)
    {
        if (count <= 0)
            return;
        n += count;
        s1 += v * count;
        s2 += double(v) * v * count;
        hLogH += count * std::log(count);
        ++levels;
    }
    ClassSums Minus(const ClassSums& part) const
    {
        return {n - part.n, s1 - part.s1, s2 - part.s2, hLogH - part.hLogH, levels - part.levels};
    }
    // Σv²h/n − (Σvh/n)²: exactly 0 for a class of one level.
    double Variance() const
    {
        if (n <= 0)
            return 0.0;
        const double mean = s1 / n;
        return s2 / n - mean * mean;
    }
    // −Σ (h / n) ln(h / n) = ln n − Σ h ln h / n; exactly 0 for a class of one level.
    double Entropy() const { return levels <= 1 ? 0.0 : std::log(n) - hLogH / n; }
    // Σ (v − t)² h; every term is an integer below 2^53, so this equals the direct sum.
    double SquaredDistance(int t) const { return double(t) * t * n - 2.0 * t * s1 + s2; }
};

}  // namespace

int HistogramThreshold(const cv::Mat& grey, int method, const HistogramRegion* region)
{
    if (grey.type() != CV_8UC1)
        return 128;

    int x0 = 0, y0 = 0, x1 = grey.cols, y1 = grey.rows;
    if (region) {
        x0 = region->x0 < 1 ? 0 : region->x0;
        y0 = region->y0 < 1 ? 0 : region->y0;
        x1 = std::min(region->x1, grey.cols);
        y1 = std::min(region->y1, grey.rows);
    }
    if (x0 >= x1 || y0 >= y1)
        return -1;

    Histogram h{};
    for (int y = y0; y < y1; ++y) {
        const unsigned char* row = grey.ptr<unsigned char>(y);
        for (int x = x0; x < x1; ++x)
            h[row[x]] += 1.0;
    }

    int lo = 255;
    for (int v = 0; v < 255; ++v) {
        if (h[v] > 0) {
            lo = v;
            break;
        }
    }
    int hi = 0;
    for (int v = 255; v > 0; --v) {
        if (h[v] > 0) {
            hi = v;
            break;
        }
    }
    if (hi < lo)
        return -1;
    if (lo == hi)
        return lo == 0 ? 0 : lo - 1;

    ClassSums all;
    for (int v = lo; v <= hi; ++v)
        all.Add(v, h[v]);

    // Candidates t = lo … hi − 1 split the levels into [lo, t] and (t, hi].
    BestCandidate variance, minError, entropy, moments;
    ClassSums low;
    for (int t = lo; t < hi; ++t) {
        low.Add(t, h[t]);
        const ClassSums high = all.Minus(low);
        const double n0 = low.n, n1 = high.n;
        const double var0 = low.Variance(), var1 = high.Variance();

        variance.Offer(t, -(n1 * var1 + n0 * var0));

        if (var0 > 0 && var1 > 0)
            minError.Offer(t, n1 * std::log(n1 / std::sqrt(var1)) + n0 * std::log(n0 / std::sqrt(var0)));

        entropy.Offer(t, low.Entropy() + high.Entropy());

        const double below = low.SquaredDistance(t), above = high.SquaredDistance(t);
        const double total = below + above;
        moments.Offer(t, total == 0 ? 0.0 : -std::fabs((below - above) / total));
    }

    std::optional<int> result;
    switch (method) {
    case 1: result = variance.Level(); break;
    case 2: result = minError.Level(); break;
    case 3: result = entropy.Level(); break;
    case 4: result = moments.Level(); break;
    default: {
        int sum = 0, found = 0;
        for (const BestCandidate* c : {&variance, &minError, &entropy, &moments}) {
            if (c->Level()) {
                sum += *c->Level();
                ++found;
            }
        }
        if (found > 0)
            result = sum / found;
        break;
    }
    }
    if (!result || *result <= lo || *result >= hi)
        return (lo + hi) / 2;
    return *result;
}

}  // namespace pell
