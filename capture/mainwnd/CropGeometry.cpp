#include "capture/mainwnd/CropGeometry.h"

#include "capture/image/detector/DocumentDetection.h"

#include <algorithm>

namespace pell {

namespace {

IntRect Scaled(const IntRect& r, double sx, double sy)
{
    return {int(r.Left * sx), int(r.Top * sy), int(r.Right * sx), int(r.Bottom * sy)};
}

}  // namespace

std::optional<CropRects> ComputeCropRects(const IntRect& a, const IntRect& p, IntSize frame, IntSize capture,
                                          int rotateMode)
{
    const int dw = p.Width(), dh = p.Height();
    if (dw <= 0 || dh <= 0 || frame.Width <= 0 || frame.Height <= 0 || capture.Width <= 0 || capture.Height <= 0)
        return std::nullopt;
    // Clipped to the picture and made relative to its top-left corner.
    IntRect rel;
    rel.Left = std::clamp(a.Left, p.Left, p.Right) - p.Left;
    rel.Top = std::clamp(a.Top, p.Top, p.Bottom) - p.Top;
    rel.Right = std::clamp(a.Right - p.Left + 1, rel.Left, dw);
    rel.Bottom = std::clamp(a.Bottom - p.Top + 1, rel.Top, dh);

    rotateMode &= 3;
    const bool quarter = rotateMode % 2 != 0;
    CropRects out;
    // The frame as shown has the frame's axes turned for a quarter turn.
    const int shownFrameW = quarter ? frame.Height : frame.Width;
    const int shownFrameH = quarter ? frame.Width : frame.Height;
    out.FrameRect = Scaled(rel, double(shownFrameW) / dw, double(shownFrameH) / dh);

    // Back into the unrotated picture, which is shown uw × uh before turning.
    const int uw = quarter ? dh : dw, uh = quarter ? dw : dh;
    IntRect src;
    switch (rotateMode) {
    case 1:  // shown (x, y) = unrotated (uw - 1 - y, x)
        src = {uw - rel.Bottom, rel.Left, uw - rel.Top, rel.Right};
        break;
    case 2:
        src = {uw - rel.Right, uh - rel.Bottom, uw - rel.Left, uh - rel.Top};
        break;
    case 3:  // shown (x, y) = unrotated (y, uh - 1 - x)
        src = {rel.Top, uh - rel.Right, rel.Bottom, uh - rel.Left};
        break;
    default:
        src = rel;
        break;
    }
    out.CropRect = Scaled(src, double(capture.Width) / uw, double(capture.Height) / uh);
    return out;
}

std::optional<IntRect> DocumentExposureWindow(const int (&xs)[4], const int (&ys)[4])
{
    IntRect r{50000, 50000, -1, -1};
    for (int i = 0; i < 4; ++i) {
        r.Left = std::min(r.Left, xs[i] < 0 ? r.Left : xs[i]);
        r.Top = std::min(r.Top, ys[i] < 0 ? r.Top : ys[i]);
        r.Right = std::max(r.Right, xs[i]);
        r.Bottom = std::max(r.Bottom, ys[i]);
    }
    if (r.Left < r.Right && r.Top < r.Bottom)
        return r;
    return std::nullopt;
}

std::optional<IntRect> DocumentExposureWindow(const AreaDetectResult& result, int rotateMode)
{
    if (result.count != 1 || result.stableCount != 2)
        return std::nullopt;
    int xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
        ImagePoint p = result.points[k];
        // A corner not found (-1) stays one.
        if (p.x >= 0 && p.y >= 0)
            p = ToFrameOrientation(p, rotateMode, result.frameWidth, result.frameHeight);
        xs[k] = p.x;
        ys[k] = p.y;
    }
    return DocumentExposureWindow(xs, ys);
}

}  // namespace pell
