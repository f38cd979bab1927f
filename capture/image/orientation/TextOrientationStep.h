#pragma once
// Turns the working image upright by the orientation of its text.

#include "capture/image/orientation/ITextOrientation.h"
#include "platform/picture/Picture.h"

namespace pell {

// -1 without `textRotate` or without an analysis (nothing happens). Otherwise hands
// the picture over top row first and rotates it by the code found: 1 a quarter turn
// clockwise, 2 a half turn, 3 a quarter turn counter-clockwise, anything else none;
// returns that code.
int CorrectTextOrientation(CPicture& picture, ITextOrientation* analysis, bool textRotate);

}  // namespace pell
