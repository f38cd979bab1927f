/*
 * Finds a grey level that splits a region into a dark and a bright class. One histogram is built,
 * then each cut between its darkest and brightest level is scored by four criteria in the same
 * loop, with running sums supplying the class counts and variances. Levels up to and including the
 * cut belong to the dark class. The requested criterion, or the mean of those that found a cut,
 * gives the answer, and a cut at the edge of the range is replaced by the midpoint.
 */
#include "analysis/threshold/HistogramThreshold.h"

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
        // The first offer is taken whatever its score, because several criteria produce scores of
        // zero or below that could not beat the initial 0.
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

// Variance of the levels of one class from its count and sums; exact 0 for one level.
double ClassVariance(double n, double s1, double s2)
{
    const double mean = s1 / n;
    // Mean of the squares minus square of the mean: one pixel each at 10 and 20 gives 500 / 2 - 15
    // * 15 = 25.
    return s2 / n - mean * mean;
}

double ClassEntropy(const Histogram& h, int from, int to, double n)
{
    double e = 0.0;
    for (int v = from; v <= to; ++v) {
        // Empty levels add nothing to the entropy, and the logarithm of 0 would spoil the sum.
        if (h[v] > 0) {
            const double p = h[v] / n;
            e -= p * std::log(p);
        }
    }
    return e;
}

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
    // Level 255 needs no test: if nothing darker is found, `lo` keeps its start value of 255. The
    // search for `hi` mirrors this at 0.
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
    // Callers treat levels above the threshold as light, so an even area of 255 returns 254 and
    // comes out light, while an even area of 0 returns 0 and stays dark.
    if (lo == hi)
        return lo == 0 ? 0 : lo - 1;

    double n = 0, s1 = 0, s2 = 0;
    for (int v = lo; v <= hi; ++v) {
        n += h[v];
        s1 += v * h[v];
        s2 += double(v) * v * h[v];
    }

    BestCandidate variance, minError, entropy, moments;
    double n0 = 0, s10 = 0, s20 = 0;
    // Stopping before `hi` leaves pixels in both classes at each cut, since `lo` and `hi` are
    // themselves occupied; the divisions by n0 and n1 rely on this.
    for (int t = lo; t < hi; ++t) {
        n0 += h[t];
        s10 += t * h[t];
        s20 += double(t) * t * h[t];
        const double n1 = n - n0;
        const double var0 = n0 > 0 ? ClassVariance(n0, s10, s20) : 0.0;
        const double var1 = n1 > 0 ? ClassVariance(n1, s1 - s10, s2 - s20) : 0.0;

        // Negated because the candidate keeps the largest score while this criterion wants the
        // smallest spread.
        variance.Offer(t, -(n1 * var1 + n0 * var0));

        // A class of one level has zero variance and would divide by zero, so such cuts are
        // skipped. A region with only two levels therefore gets no candidate from this criterion.
        if (var0 > 0 && var1 > 0)
            minError.Offer(t, n1 * std::log(n1 / std::sqrt(var1)) + n0 * std::log(n0 / std::sqrt(var0)));

        entropy.Offer(t, ClassEntropy(h, lo, t, n0) + ClassEntropy(h, t + 1, hi, n1));

        double total = 0, balance = 0;
        for (int v = lo; v <= hi; ++v) {
            const double d2 = double(v - t) * (v - t) * h[v];
            total += d2;
            // Squared distances from the cut count positive on the dark side and negative on the
            // bright side; the best cut is the one where they cancel most nearly.
            balance += v <= t ? d2 : -d2;
        }
        moments.Offer(t, total == 0 ? 0.0 : -std::fabs(balance / total));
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
        // Integer division: cuts 100, 110, 104 and 121 sum to 435 and give 108.
        if (found > 0)
            result = sum / found;
        break;
    }
    }
    // For levels 50 and 200 alone, method 1 scores each cut equally and keeps 50, which is not
    // above `lo`, so 125 is returned. Neighbouring levels 10 and 11 give 10, which still separates
    // them.
    if (!result || *result <= lo || *result >= hi)
        return (lo + hi) / 2;
    return *result;
}

}  // namespace pell
