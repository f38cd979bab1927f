#pragma once
// The headless program's process-wide objects are the capture session every front
// end builds.

#include "capture/session/CaptureSession.h"

namespace pell {

using CHeadlessSession = CCaptureSession;

}  // namespace pell
