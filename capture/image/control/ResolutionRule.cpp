#include "capture/image/control/ResolutionRule.h"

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
    const int native = int(context.CusDevDPI / float(context.CusDevDPIWidth) * float(frameWidth));
    choice.outputDpi = native;
    if (dpi > 0 && native != 0)
        choice.resampleFactor = float(dpi) / float(native);
    return choice;
}

}  // namespace pell
