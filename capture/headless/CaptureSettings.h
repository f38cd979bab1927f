#pragma once
// The capture options of the command line applied to the working settings and the
// image control: storage folder, rotation, automatic crop, scan mode and custom
// name prefix become working settings; file type, colour type and naming rule
// become the one-capture overrides of the capture command.

#include "capture/headless/HeadlessOptions.h"
#include "capture/session/CaptureController.h"

#include <string>

namespace pell {

class CAppContext;
class CUIConfig;
class IImageControl;

struct AppliedSettings {
    CaptureOverrides overrides;
    std::string error;  // one line; set when the options cannot be applied
};

AppliedSettings ApplyCaptureOptions(const HeadlessOptions& options, CAppContext& context, const CUIConfig& texts,
                                    IImageControl& image);

}  // namespace pell
