#pragma once
// The output resolution of a capture: the device's native DPI at the frame's width
// (from the reference CusDevDPI at CusDevDPIWidth pixels) and, in DPI mode, the
// resample factor that brings the page to the requested DPI.

#include "capture/app/AppContext.h"

#include <string>

namespace pell {

struct ResolutionChoice {
    int outputDpi = 200;
    float resampleFactor = -1.0f;  // ≤ 0: no resampling
    bool operator==(const ResolutionChoice&) const = default;
};

// With a reference (CusDevDPI, its width and height all > 0): native DPI =
// truncate(CusDevDPI / width × frameWidth) is the output DPI, and when DPI > 0,
// ResolutionShowMode = 1 and the native DPI is not 0 the factor is DPI / native.
// Without a reference: 200 DPI, no resampling.
ResolutionChoice ChooseResolution(const CAppContext& context, int frameWidth);
// The same for `dpi` requested in DPI mode (0: none), whatever the working settings
// say: what a page will get before the settings are set for it.
ResolutionChoice ChooseResolutionAt(const CAppContext& context, int frameWidth, int dpi);

// The size of a page resampled by `factor`, refused (with the reason in English)
// when it would pass the largest picture the program makes: a DPI far beyond the
// camera's would otherwise ask for gigabytes.
struct ResampledSize {
    bool allowed = false;
    int width = 0;
    int height = 0;
    std::string refusal;
};
ResampledSize ResampledPageSize(int width, int height, float factor);

}  // namespace pell
