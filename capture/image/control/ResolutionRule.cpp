#include "capture/image/control/ResolutionRule.h"

namespace pell {

ResolutionChoice ChooseResolution(const CAppContext& context, int frameWidth)
{
    ResolutionChoice choice;
    if (!(context.CusDevDPI > 0 && context.CusDevDPIWidth > 0 && context.CusDevDPIHeight > 0))
        return choice;
    const int native = int(context.CusDevDPI / float(context.CusDevDPIWidth) * float(frameWidth));
    choice.outputDpi = native;
    if (context.DPI > 0 && context.ResolutionShowMode == 1 && native != 0)
        choice.resampleFactor = float(context.DPI) / float(native);
    return choice;
}

}  // namespace pell
