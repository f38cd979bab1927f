#pragma once
// The camera properties the working settings keep: brightness, contrast, hue,
// saturation, sharpness and gamma (property ids VIDEO_PROP_BRIGHTNESS to
// VIDEO_PROP_GAMMA), each in the setting of the same name.

#include "capture/app/AppContext.h"
#include "capture/video/IVideo.h"

#include <array>

namespace pell {

inline constexpr std::array<int CAppContext::*, 6> kStoredPropertySettings = {
    &CAppContext::Brightness, &CAppContext::Contrast,  &CAppContext::Hue,
    &CAppContext::Saturation, &CAppContext::Sharpness, &CAppContext::Gamma,
};
static_assert(VIDEO_PROP_BRIGHTNESS == 0 && VIDEO_PROP_GAMMA == int(kStoredPropertySettings.size()) - 1);

// The setting that keeps property `propertyId`; null for a property the settings do not keep.
inline int* StoredPropertySetting(CAppContext& context, int propertyId)
{
    if (propertyId < 0 || propertyId >= int(kStoredPropertySettings.size()))
        return nullptr;
    return &(context.*kStoredPropertySettings[size_t(propertyId)]);
}

}  // namespace pell
