#pragma once
// Cluttered desks photographed by hand: stone, cutting-mat, leather and laminate desks
// with pens, mugs, cables, rulers, sticky notes and phones lying about, some touching
// or lying across a document's side; magazine pages with printed dark borders, narrow
// receipts, cards and dark busy photographs, with real page pictures as content; the
// whole desk seen at a slant (perspective), then phone-like blur, noise and JPEG.
// Returns the same record as the plain desk scenes so one scorer serves both.

#include "bench/scenes/DeskScene.h"

#include <cstdint>

namespace pell::clutter {

struct ClutterOptions {
    cv::Size size{1600, 1200};
    int minDocuments = 1;
    int maxDocuments = 3;
    // Real page pictures as page content (below); false: drawn text lines, the same on
    // every machine.
    bool realPages = true;
};

// The same seed always gives the same scene for the same page pictures. Page pictures
// are the PNG files of the folder named by PELL_REAL_PAGES (default: shared/testdata/
// real-pages beside the checkout); when it holds none, or `realPages` is false, drawn
// text lines stand in.
scenes::DeskScene GenerateClutterScene(uint32_t seed, const ClutterOptions& options);

}  // namespace pell::clutter
