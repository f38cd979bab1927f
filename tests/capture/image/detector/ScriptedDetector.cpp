// A document-box detector for tests: exports the ten entry points of the detector
// library and reports the boxes a test scripts through ScriptedDetectorSetBoxes.
// CropImageByBox cuts the boxes' bounding rectangle (bottom-up coordinates) out of the
// picture handed in, so tests can check which corners arrived.

#include "capture/image/detector/DocumentBox.h"

#include <algorithm>
#include <cstring>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using pell::DocumentBox;
using pell::EffectRect;

namespace {

// Guards only g_busy and g_overlaps. The remaining globals have no lock and depend on callers
// taking turns, which is the very thing the overlap count checks.
std::mutex g_mutex;
std::vector<DocumentBox> g_boxes;
// Owns the last cut. GetDesImage hands out a pointer into it, which holds only until the next
// CropImageByBox refills the buffer.
std::vector<uint8_t> g_cut;
int g_cutWidth = 0, g_cutHeight = 0;
int g_previewWidth = 0, g_previewHeight = 0;
// Stays -1 until IsMultiCrop is called, so a mode that was never set differs from both 0 and 1.
int g_multiCrop = -1;
EffectRect g_effect{};
DocumentBox g_lastCropBox{};
int g_initialised = 0;
int g_calculations = 0;
bool g_busy = false;
int g_overlaps = 0;

// Counts calls that arrive while another one is still inside the library.
struct Inside {
    Inside()
    {
        // The lock covers the flag only and is released when the constructor ends. Held for the
        // whole call, it would make the second caller wait and no overlap could ever be counted.
        std::lock_guard lock(g_mutex);
        if (g_busy)
            ++g_overlaps;
        g_busy = true;
    }
    ~Inside()
    {
        std::lock_guard lock(g_mutex);
        g_busy = false;
    }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int InitialCrop(int) { return ++g_initialised; }
__attribute__((visibility("default"))) int UnInitialCrop(int) { return --g_initialised; }
__attribute__((visibility("default"))) int SetEffectRect(int, EffectRect rect)
{
    g_effect = rect;
    return 1;
}
__attribute__((visibility("default"))) int CaculateBoxesFromImage(int, const uint8_t*, int width, int height, int)
{
    Inside inside;
    std::this_thread::sleep_for(std::chrono::microseconds(50));  // widens any overlap
    ++g_calculations;
    // The size of the last analysed image becomes the preview size, replacing whatever the test
    // scripted.
    g_previewWidth = width;
    g_previewHeight = height;
    return 1;
}
__attribute__((visibility("default"))) int GetBoxesCount(int) { return int(g_boxes.size()); }
__attribute__((visibility("default"))) DocumentBox GetBoxesAt(int, int index)
{
    // An index out of range gives a box of zeros instead of reading past the list.
    return index >= 0 && size_t(index) < g_boxes.size() ? g_boxes[size_t(index)] : DocumentBox{};
}
__attribute__((visibility("default"))) int CropImageByBox(int, const uint8_t* pixels, int width, int height,
                                                          int bytesPerPixel, DocumentBox box, int)
{
    Inside inside;
    g_lastCropBox = box;
    // The limits start inside out, so the first corner sets them. A box wholly outside the picture
    // ends with no width or height, and the later max with 0 turns that into an empty cut.
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (const auto& c : box.corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(width, x1);
    y1 = std::min(height, y1);
    g_cutWidth = std::max(0, x1 - x0);
    g_cutHeight = std::max(0, y1 - y0);
    // Rows are padded to a multiple of four bytes: 21 pixels of 3 bytes take 63 and become 64.
    const int srcRow = (width * bytesPerPixel + 3) / 4 * 4;
    const int dstRow = (g_cutWidth * 3 + 3) / 4 * 4;
    g_cut.assign(size_t(dstRow) * size_t(g_cutHeight), 0);
    // Source and cut are both bottom-up, so rows are copied in the same order without a flip.
    for (int y = 0; y < g_cutHeight; ++y)
        std::memcpy(g_cut.data() + size_t(y) * dstRow, pixels + size_t(y0 + y) * srcRow + size_t(x0) * 3,
                    size_t(g_cutWidth) * 3);
    return 1;
}
__attribute__((visibility("default"))) const uint8_t* GetDesImage(int, int* width, int* height)
{
    *width = g_cutWidth;
    *height = g_cutHeight;
    // An empty cut is reported as a null pointer, with the width and height still written.
    return g_cut.empty() ? nullptr : g_cut.data();
}
__attribute__((visibility("default"))) int IsMultiCrop(int, int multiCrop)
{
    g_multiCrop = multiCrop;
    return 1;
}
#ifndef SCRIPTED_DETECTOR_WITHOUT_PREVIEW_SIZE
// Left out when the macro above is defined, which yields a library that loads but lacks this one
// entry point.
__attribute__((visibility("default"))) int GetPreviewSize(int, int* width, int* height)
{
    *width = g_previewWidth;
    *height = g_previewHeight;
    return 1;
}
#endif

// --- Script and observation, for the tests only ---
__attribute__((visibility("default"))) void ScriptedDetectorSetBoxes(const DocumentBox* boxes, int count,
                                                                    int previewWidth, int previewHeight)
{
    // The boxes are copied, so the test's array need not outlive the call; a null pointer with
    // count 0 empties the list.
    g_boxes.assign(boxes, boxes + count);
    g_previewWidth = previewWidth;
    g_previewHeight = previewHeight;
}
__attribute__((visibility("default"))) int ScriptedDetectorState(int what)
{
    switch (what) {
    case 0: return g_initialised;
    case 1: return g_multiCrop;
    case 2: return g_calculations;
    case 3: return g_overlaps;
    // Readable digit by digit only while each edge lies between 0 and 9.
    case 4: return g_effect.left + 10 * g_effect.top + 100 * g_effect.right + 1000 * g_effect.bottom;
    default: return 0;
    }
}
__attribute__((visibility("default"))) DocumentBox ScriptedDetectorLastCropBox() { return g_lastCropBox; }
}
