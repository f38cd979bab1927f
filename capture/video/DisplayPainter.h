#pragma once
// Painting preview frames into a display surface: a grey frame around the client
// area and the picture letter-boxed (aspect kept, centred) inside it.

#include "capture/app/Geometry.h"
#include "capture/video/IVideo.h"

#include <cstdint>
#include <vector>

namespace pell {

// Outer and inner background greys (RGB components equal).
inline constexpr uint8_t kDisplayOuterGrey = 120;
inline constexpr uint8_t kDisplayInnerGrey = 137;

// Where a frame of frameWidth × frameHeight goes in a client of clientWidth ×
// clientHeight (top-left origin, truncated to integers): full width when the
// client is relatively narrower than the frame, else full height.
IntRect LetterBoxRect(int clientWidth, int clientHeight, int frameWidth, int frameHeight);

// Composes the client picture and hands it to the surface. Keeps its canvas
// between frames (reallocated only when the client size changes); one painter
// per streaming thread.
class CDisplayPainter {
public:
    void Paint(IDisplaySurface& surface, const uint8_t* frame, int frameWidth, int frameHeight);

private:
    std::vector<uint8_t> canvas_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace pell
