#pragma once
// Compares detected document corners with a scene's true corners.

#include "bench/scenes/DeskScene.h"

#include <array>
#include <vector>

namespace pell::scenes {

using Corners = std::array<cv::Point2f, 4>;

struct SceneScore {
    int documents = 0;       // documents in the scene
    int found = 0;           // documents matched by a detection
    int falseDocuments = 0;  // detections matching no document
    // Sum over the found documents of the mean corner distance, in % of the frame
    // diagonal.
    double cornerErrorSum = 0;
    double worstCornerError = 0;

    SceneScore& operator+=(const SceneScore& other);
};

// Mean distance between corresponding corners, in pixels, over the best of the four
// cyclic pairings: the detector may call any side the top.
double CornerDistance(const Corners& a, const Corners& b);

// A detection matches a document when its corner distance is below `matchShare` of
// the frame diagonal; each detection matches at most one document.
SceneScore ScoreScene(const DeskScene& scene, const std::vector<Corners>& detected, double matchShare = 0.04);

}  // namespace pell::scenes
