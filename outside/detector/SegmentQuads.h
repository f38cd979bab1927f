#pragma once
// Quadrilaterals assembled from the straight segments of the edges themselves, for
// documents that no outline shows: a card or a receipt on a streaked laminate whose
// edges join the streaks' edges into one net, or whose side lies along a touching
// object. The segments of a half-size copy are merged into side lines where they lie
// on one line; four lines whose crossings lie at their segments' ends, with the
// angles and the proportions of a card, a receipt, a photo or a page, form a
// quadrilateral, whose sides are then refitted on the full-size edges.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

struct SegmentQuadLimits {
    double minSide = 10;  // shortest side, in pixels of the cues
    double minArea = 200;
    // A pixel whose distance from the desk is at most this looks like desk; at least
    // `minUnlikeDesk` of a quadrilateral's inner part must not.
    int deskDistance = 24;
    double minUnlikeDesk = 0.3;
    int most = 5;  // quadrilaterals returned at most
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

// Whether the quadrilateral's face stands apart from what surrounds it: its inner
// part lies farther from the desk's colour than a band just outside its sides (a
// stretch of desk between two objects, or a block of a cutting mat's cells, does
// not); every side parts two colours (a side along a line of the desk has desk on
// both of its sides); beyond no side does the face simply go on (a text line or a
// pen across a receipt closes off a part of it); it is not a blank dark screen; and
// a strip as narrow as a receipt is white paper.
bool StandsApart(const Quad& q, const SegmentCues& cues);

}  // namespace pell
