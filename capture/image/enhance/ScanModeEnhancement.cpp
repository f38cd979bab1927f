/*
 * Picks one entry of the mode list, swaps it by the colour test if that entry asks for it, and
 * runs its steps in place, so each step works on what the previous one left.
 */
#include "capture/image/enhance/ScanModeEnhancement.h"

#include "capture/image/enhance/BrightnessBalance.h"
#include "capture/image/enhance/ColourDetection.h"
#include "capture/image/enhance/NoiseRemoval.h"
#include "capture/image/enhance/TextBackgroundLevels.h"

namespace pell {

bool EnhanceForScanMode(cv::Mat& bgr, const std::vector<CaptureMode>& modes, int modeIndex, bool denoise)
{
    if (modeIndex < 0 || size_t(modeIndex) >= modes.size())
        return false;
    const CaptureMode* mode = &modes[size_t(modeIndex)];
    if (bgr.type() != CV_8UC3 || bgr.empty())
        return true;
    if (mode->DetectClr) {
        // The switch needs both the plain and the coloured entry.
        if (modes.size() <= kColourPageMode)
            return true;
        // From here on the flags of entry 1 or 2 apply, and the Denoice, BrightBalance, BackClean
        // and Text of the selected entry no longer count.
        mode = &modes[IsColourPage(bgr) ? kColourPageMode : kPlainPageMode];
    }
    if (mode->Denoice || denoise)
        RemoveNoise(bgr);
    if (mode->BrightBalance)
        BalanceBrightness(bgr);
    if (mode->BackClean || mode->Text)
        ApplyTextBackgroundLevels(bgr, mode->Text, mode->BackClean);
    return true;
}

}  // namespace pell
