#pragma once
// Public C interface of the document-box detector library libCropMutiRect.so.
// Programs load it by name and look the entry points up with dlsym. Pixel buffers are
// 24-bit BGR (or 8/32-bit where a bytes-per-pixel argument says so), rows bottom-up,
// each row padded to a multiple of 4 bytes. Every entry point takes an unused first
// argument (callers pass 0) and never lets an exception escape.

#include <cstddef>
#include <cstdint>

#define PELL_CROP_EXPORT __attribute__((visibility("default")))

extern "C" {

struct CropCorner {
    int32_t x;
    int32_t y;
};

// One detected document. Corners in pixels of the analysed frame, y counted from the
// bottom row upward, in the order top-left, top-right, bottom-right, bottom-left as the
// picture is seen on screen. `angle` is the document's rotation in degrees,
// counter-clockwise on screen positive, within (-45, 45]. `data[0]` holds the
// detection score in thousandths, `data[1]` the document's area in thousandths of
// the analysed frame.
struct CropDocumentBox {
    CropCorner corners[4];
    float angle;
    int32_t data[2];
};
static_assert(sizeof(CropDocumentBox) == 44, "CropDocumentBox is 44 bytes");
static_assert(offsetof(CropDocumentBox, angle) == 32, "angle at offset 32");
static_assert(offsetof(CropDocumentBox, data) == 36, "data at offset 36");

// Detection area in top-down frame pixels; right and bottom exclusive. All zero means
// the whole frame.
struct CropEffectRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(CropEffectRect) == 16, "CropEffectRect is 16 bytes");

// Resets the library's state. 1.
PELL_CROP_EXPORT int InitialCrop(int reserved);
// Releases the boxes and the cut-out picture. 1.
PELL_CROP_EXPORT int UnInitialCrop(int reserved);
// Limits the next detections to `rect` (clamped to the frame). 1.
PELL_CROP_EXPORT int SetEffectRect(int reserved, CropEffectRect rect);
// 1: report every document, largest first; 0: only the best one. 1.
PELL_CROP_EXPORT int IsMultiCrop(int reserved, int multi);
// Finds the documents in a frame and keeps them with the frame's size. A null or
// invalid frame clears the boxes. 1 when the frame was analysed, else 0.
PELL_CROP_EXPORT int CaculateBoxesFromImage(int reserved, const uint8_t* pixels, int width, int height, int bytesPerPixel);
// Number of boxes of the last calculation.
PELL_CROP_EXPORT int GetBoxesCount(int reserved);
// Box `index` of the last calculation; all zero when `index` is out of range.
PELL_CROP_EXPORT CropDocumentBox GetBoxesAt(int reserved, int index);
// Size of the frame the current boxes refer to (0 × 0 before any calculation). 1.
PELL_CROP_EXPORT int GetPreviewSize(int reserved, int* width, int* height);
// Cuts the quadrilateral `box` (in pixels of this picture, bottom-up y) out of the
// picture and straightens it into an upright rectangle whose sides have the lengths
// of the document's sides. 1 on success; on failure the cut-out picture is emptied.
PELL_CROP_EXPORT int CropImageByBox(int reserved, const uint8_t* pixels, int width, int height, int bytesPerPixel,
                   CropDocumentBox box, int flags);
// The last cut-out picture (24-bit, bottom-up, rows padded to 4 bytes) and its size;
// null with 0 × 0 when there is none. Valid until the next crop or UnInitialCrop.
PELL_CROP_EXPORT const uint8_t* GetDesImage(int reserved, int* width, int* height);

}  // extern "C"
