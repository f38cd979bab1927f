#pragma once
// Quadrilaterals assembled from the straight segments of the edge map itself, for
// documents that no outline shows: a card or a receipt on a streaked laminate whose
// edges join the streaks' edges into one net, or whose side lies along a touching
// dark object. Segments are found on a half-size copy as connected runs of pixels
// whose gradient points the same way (a streak's edges, running along it, do not join
// a card's side that crosses them), collinear pieces are merged into side lines, and four lines whose crossings all lie on their
// segments, with the angles and the proportions of a card, a receipt, a photo or a
// page, form a quadrilateral; its sides are then refitted on the full-size edges.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

struct SegmentQuadLimits {
    double minSide = 10;  // shortest side, in pixels of `edges`
    double minArea = 200;
    // A pixel whose distance from the desk is at most this looks like desk; at least
    // `minUnlikeDesk` of a quadrilateral's inner part must not.
    int deskDistance = 24;
    double minUnlikeDesk = 0.3;
    int most = 3;  // quadrilaterals returned at most
};

// The cues of the analysed copy, all of one size.
struct SegmentCues {
    cv::Mat planes;    // lightness and opponent colour
    cv::Mat distance;  // colour distance from the desk
    cv::Mat solid;     // that distance with the desk's thin lines and streaks taken away
    cv::Mat edges;     // thin edges dilated by one pixel
};

// Quadrilaterals in the coordinates of the cues, best supported first. The inner
// parts of `covered` (documents already found) are left out of the search, so only
// their sides can take part.
std::vector<Quad> QuadsFromEdgeSegments(const SegmentCues& cues, const std::vector<Quad>& covered,
                                        const SegmentQuadLimits& limits);

}  // namespace pell
