#pragma once
// The records exchanged with the document-box detector library (libCropMutiRect.so).
// Layouts are fixed: the library returns and takes them by value with C linkage.

#include <cstddef>
#include <cstdint>

namespace pell {

struct BoxCorner {
    int32_t x;
    int32_t y;
};

// One detected document: four corners in pixels of the analysed frame with y counted
// from the bottom row upward, the library's angle, and two words of library data
// that are handed back unchanged.
struct DocumentBox {
    BoxCorner corners[4];
    float angle;
    int32_t data[2];
};
static_assert(sizeof(DocumentBox) == 44, "DocumentBox is 44 bytes");
static_assert(offsetof(DocumentBox, angle) == 32, "DocumentBox angle at 32");
static_assert(offsetof(DocumentBox, data) == 36, "DocumentBox data at 36");

// The effect rectangle passed by value (all zero = the whole frame).
struct EffectRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(EffectRect) == 16, "EffectRect is 16 bytes");

}  // namespace pell
