// The library's C entry points. Each one catches everything: nothing may unwind into
// a caller that only knows the C interface.

#include "outside/detector/CropMutiRect.h"

#include "outside/detector/DetectorState.h"

namespace {

// Constructed on the first call. The entry points reach it inside Guarded, so an exception from
// the construction is caught as well.
pell::CDetectorState& State()
{
    static pell::CDetectorState state;
    return state;
}

// The result type comes from f alone; onFailure is converted to it, which lets callers pass a
// plain 0 or nullptr.
template <typename F>
auto Guarded(F&& f, decltype(f()) onFailure) noexcept -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace

extern "C" {

int InitialCrop(int)
{
    // This also drops the detection area and the multi setting, so both have to be set after this
    // call, not before.
    return Guarded([] { State().Reset(); return 1; }, 0);
}

int UnInitialCrop(int)
{
    return Guarded([] { State().Reset(); return 1; }, 0);
}

int SetEffectRect(int, CropEffectRect rect)
{
    return Guarded([&] { State().SetEffectRect(rect); return 1; }, 0);
}

int IsMultiCrop(int, int multi)
{
    // Only stores the setting; boxes already found stay as they are until the next calculation.
    return Guarded([&] { State().SetMultiCrop(multi != 0); return 1; }, 0);
}

int CaculateBoxesFromImage(int, const uint8_t* pixels, int width, int height, int bytesPerPixel)
{
    // A result of 1 can come with no boxes. If the finder throws, the result is 0, with the old
    // boxes already cleared and the new frame size already stored.
    return Guarded([&] { return State().Calculate(pixels, width, height, bytesPerPixel) ? 1 : 0; }, 0);
}

int GetBoxesCount(int)
{
    return Guarded([] { return State().BoxCount(); }, 0);
}

CropDocumentBox GetBoxesAt(int, int index)
{
    return Guarded([&] { return State().BoxAt(index); }, CropDocumentBox{});
}

int GetPreviewSize(int, int* width, int* height)
{
    return Guarded(
        [&] {
            // Locals take both values from one locked read, and let the caller pass null for a
            // size it does not need.
            int w = 0, h = 0;
            State().FrameSize(w, h);
            if (width)
                *width = w;
            if (height)
                *height = h;
            return 1;
        },
        0);
}

int CropImageByBox(int, const uint8_t* pixels, int width, int height, int bytesPerPixel, CropDocumentBox box, int)
{
    return Guarded([&] { return State().Crop(pixels, width, height, bytesPerPixel, box) ? 1 : 0; }, 0);
}

const uint8_t* GetDesImage(int, int* width, int* height)
{
    return Guarded(
        [&]() -> const uint8_t* {
            int w = 0, h = 0;
            const uint8_t* pixels = State().CutOut(w, h);
            if (width)
                *width = w;
            if (height)
                *height = h;
            return pixels;
        },
        nullptr);
}

}  // extern "C"
