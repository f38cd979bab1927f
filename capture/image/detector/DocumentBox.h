#pragma once
// The records exchanged with the document-box detector library (libCropMutiRect.so),
// taken from the library's own public header so both sides share one layout.

#include "outside/detector/CropMutiRect.h"

namespace pell {

using BoxCorner = CropCorner;
// One detected document: four corners in pixels of the analysed frame with y counted
// from the bottom row upward, the library's angle, and two words of library data
// that are handed back unchanged.
using DocumentBox = CropDocumentBox;
// The effect rectangle passed by value (all zero = the whole frame).
using EffectRect = CropEffectRect;

}  // namespace pell
