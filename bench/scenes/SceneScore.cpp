/*
 * Matches detections to true documents and sums up the errors. ScoreScene goes through the
 * documents in order and gives each the nearest detection still free, so an earlier document can
 * take one that a later document would also match. The += operator adds sums and keeps the larger
 * worst error; a mean error is cornerErrorSum divided by found.
 */
#include "bench/scenes/SceneScore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pell::scenes {

SceneScore& SceneScore::operator+=(const SceneScore& other)
{
    documents += other.documents;
    found += other.found;
    falseDocuments += other.falseDocuments;
    cornerErrorSum += other.cornerErrorSum;
    worstCornerError = std::max(worstCornerError, other.worstCornerError);
    return *this;
}

double CornerDistance(const Corners& a, const Corners& b)
{
    double best = std::numeric_limits<double>::max();
    for (int shift = 0; shift < 4; ++shift)
        for (int direction : {1, -1}) {
            double sum = 0;
            for (int i = 0; i < 4; ++i) {
                // Direction -1 also pairs corners listed the opposite way round. Adding 4 keeps
                // the index positive: shift 0 and i = 3 give -3, then 1.
                const cv::Point2f d = a[i] - b[((shift + direction * i) % 4 + 4) % 4];
                sum += std::hypot(d.x, d.y);
            }
            best = std::min(best, sum / 4);
        }
    return best;
}

SceneScore ScoreScene(const DeskScene& scene, const std::vector<Corners>& detected, double matchShare)
{
    SceneScore score;
    const double diagonal = std::hypot(scene.image.cols, scene.image.rows);
    std::vector<bool> used(detected.size(), false);
    for (const SceneDocument& doc : scene.documents) {
        ++score.documents;
        int best = -1;
        // Starting at the limit rejects anything farther: 64.8 pixels for 1296 x 972 and a share
        // of 0.04.
        double bestDistance = matchShare * diagonal;
        for (size_t i = 0; i < detected.size(); ++i) {
            const double d = CornerDistance(doc.corners, detected[i]);
            if (!used[i] && d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(i);
            }
        }
        if (best < 0)
            continue;
        used[static_cast<size_t>(best)] = true;
        ++score.found;
        const double percent = 100 * bestDistance / diagonal;
        score.cornerErrorSum += percent;
        score.worstCornerError = std::max(score.worstCornerError, percent);
    }
    score.falseDocuments = static_cast<int>(std::count(used.begin(), used.end(), false));
    return score;
}

}  // namespace pell::scenes
