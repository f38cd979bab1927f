#pragma once
// The enhancement of one capture for the current scan mode, in its fixed order:
// colour detection (which picks the plain or the coloured entry of the list), noise
// removal, brightness balance, text and background levels.

#include "capture/app/CaptureMode.h"

#include <opencv2/core/mat.hpp>

#include <vector>

namespace pell {

// The scan-mode list entries that colour detection switches to.
inline constexpr size_t kPlainPageMode = 1;
inline constexpr size_t kColourPageMode = 2;

// Runs the steps of modes[modeIndex] on a 24-bit page; `denoise` (the global
// setting) switches noise removal on as well. Returns true when the text deskew may
// follow: false when `modeIndex` selects no entry (nothing runs then).
bool EnhanceForScanMode(cv::Mat& bgr, const std::vector<CaptureMode>& modes, int modeIndex, bool denoise);

}  // namespace pell
