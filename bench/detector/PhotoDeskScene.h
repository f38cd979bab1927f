#pragma once
// A third family of desk scenes for the document detector, written apart from the
// other two: desks as a phone photographs them (wood grain, fabric, laminate, dark
// glossy tops with reflections, mats), light falling off across the frame and soft
// shadows under every object, a hand-held camera whose slant is a true perspective
// view of the desk plane, lens and motion blur, sensor noise and JPEG blocks, and
// clutter of many colours and shapes touching or lying across the documents. The
// documents are pages (some with dark or light printed borders), narrow receipts, ID
// cards with rounded corners and photographs with busy dark content. The same seed
// always gives the same scene.

#include "bench/scenes/DeskScene.h"

#include <cstdint>

namespace pell::photodesk {

struct PhotoDeskOptions {
    cv::Size size{1600, 1200};
    int minDocuments = 1;
    int maxDocuments = 4;
    // Page, receipt and card faces show the real page pictures of
    // shared/testdata/real-pages when that folder is found; false draws their
    // content instead, so the scenes are the same on every machine.
    bool realPages = true;
};

scenes::DeskScene GeneratePhotoDeskScene(uint32_t seed, const PhotoDeskOptions& options);

}  // namespace pell::photodesk
