#pragma once
// Finds paper documents (pages, receipts, cards, photos) lying on a desk.
//
// The frame is analysed on a reduced copy about 640 pixels wide. Two cues give
// candidate outlines: the colour distance of every pixel from the desk (whose colour
// is taken from the frame's border) and steep gradients of the lightness and of that
// distance. Each outline's convex hull is fitted with a quadrilateral whose sides are
// then refitted as straight lines through the outline. Where other objects touch or
// cross the document, so that the hull is not the document's, quadrilaterals formed by
// the outline's long straight runs are tried instead. Candidates that are too small,
// too thin, not convex, badly filled, far from rectangular or plain dark objects
// (phones) are dropped.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

struct FoundDocument {
    Quad quad;          // corners in frame pixels, y counted upward, screen order
    float angle = 0;    // rotation in degrees, counter-clockwise on screen positive
    double score = 0;   // 0 … 1: how well fill and edges support the outline
    double areaShare = 0;  // area as a share of the analysed region
};

class CDocumentFinder {
public:
    // `frame`: stored rows of a bottom-up picture (1, 3 or 4 channels, 8 bits), so
    // matrix row r is frame y = r. `region`: the part to analyse, in the same
    // coordinates. Returns every document found, largest first.
    std::vector<FoundDocument> Find(const cv::Mat& frame, cv::Rect region) const;
};

}  // namespace pell
