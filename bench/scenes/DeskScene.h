#pragma once
// Synthetic desk scenes as a document camera sees them: pages, receipts, cards and
// photos lying at random positions and angles on plain or textured desks, with mild
// perspective, soft shadows, uneven light and sensor noise, plus the exact corners
// of every document. The same seed always gives the same scene.

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace pell::scenes {

enum class DocumentKind { Page, Receipt, Card, Photo };

const char* KindName(DocumentKind kind);

struct SceneDocument {
    DocumentKind kind = DocumentKind::Page;
    // Top-left, top-right, bottom-right, bottom-left of the document itself, in
    // top-down frame pixels.
    std::array<cv::Point2f, 4> corners;
    float angle = 0;  // degrees, counter-clockwise on screen positive
};

struct DeskScene {
    cv::Mat image;  // 8-bit BGR, top-down
    std::vector<SceneDocument> documents;
};

struct SceneOptions {
    cv::Size size{1296, 972};
    int minDocuments = 1;
    int maxDocuments = 4;
    double maxAngle = 30;
    // Kinds to choose from; empty means every kind.
    std::vector<DocumentKind> kinds;
};

DeskScene GenerateDeskScene(uint32_t seed, const SceneOptions& options);

}  // namespace pell::scenes
