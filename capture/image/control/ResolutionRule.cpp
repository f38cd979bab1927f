/*
 * Turns a frame width into an output DPI and resample factor, then checks the size that factor
 * would give before any pixels are allocated.
 */
#include "capture/image/control/ResolutionRule.h"

#include "platform/picture/Picture.h"

#include <algorithm>
#include <cstdio>

namespace pell {

ResolutionChoice ChooseResolution(const CAppContext& context, int frameWidth)
{
    return ChooseResolutionAt(context, frameWidth, context.ResolutionShowMode == 1 ? context.DPI : 0);
}

ResolutionChoice ChooseResolutionAt(const CAppContext& context, int frameWidth, int dpi)
{
    ResolutionChoice choice;
    if (!(context.CusDevDPI > 0 && context.CusDevDPIWidth > 0 && context.CusDevDPIHeight > 0))
        return choice;
    // Scales linearly with frame width: a reference of 300 DPI at 2000 pixels gives 600 for a
    // 4000-pixel frame, so a request for 300 DPI yields factor 0.5.
    const int native = int(context.CusDevDPI / float(context.CusDevDPIWidth) * float(frameWidth));
    choice.outputDpi = native;
    if (dpi > 0 && native != 0)
        choice.resampleFactor = float(dpi) / float(native);
    return choice;
}

ResampledSize ResampledPageSize(int width, int height, float factor)
{
    ResampledSize size;
    // Computed in double and capped at 1e12 before the cast, because converting an out-of-range
    // double to int64_t is undefined.
    const double w = double(width) * factor, h = double(height) * factor;
    if (IsPictureSizeAllowed(int64_t(std::min(w, 1e12)), int64_t(std::min(h, 1e12))) && w >= 1 && h >= 1) {
        size.allowed = true;
        size.width = int(w);
        size.height = int(h);
        return size;
    }
    char text[160];
    std::snprintf(text, sizeof text, "the page would be %.0f x %.0f pixels at this DPI, more than the largest picture (%llu pixels)",
                  w, h, static_cast<unsigned long long>(kMaxPicturePixels));
    size.refusal = text;
    return size;
}

}  // namespace pell
