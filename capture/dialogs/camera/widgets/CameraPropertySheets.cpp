/*
 * Runs the two camera sheets as modal dialogs on behalf of the engine. The Show functions hand a
 * temporary host to the engine, which calls back into it to open the sheet.
 */
#include "capture/dialogs/camera/widgets/CameraPropertySheets.h"

#include "capture/dialogs/camera/widgets/Dialog_DeviceProperties.h"
#include "capture/dialogs/camera/widgets/Dialog_FormatProperties.h"

namespace pell {

void CCameraPropertySheets::ShowDeviceSheet(IVideo& video)
{
    CDialog_DeviceProperties sheet(video, texts_, owner_);
    sheet.exec();
}

int CCameraPropertySheets::ChooseFormat(const std::vector<VideoFormatInfo>& formats, VideoFormatInfo& chosen)
{
    CDialog_FormatProperties sheet(formats, chosen, texts_, owner_);
    // Cancelling, or accepting with nothing to choose, returns 0 and leaves the caller's format as
    // it was.
    if (sheet.exec() != QDialog::Accepted || sheet.Chosen().videoType == 0)
        return 0;
    chosen = sheet.Chosen();
    return 1;
}

int ShowImageSettings(IVideo& video, const CUIConfig& texts, QWidget* owner)
{
    CCameraPropertySheets sheets(texts, owner);
    return video.ShowDeviceProperties(&sheets);
}

int ShowDeviceSettings(IVideo& video, const CUIConfig& texts, QWidget* owner)
{
    CCameraPropertySheets sheets(texts, owner);
    return video.ShowFormatProperties(&sheets);
}

}  // namespace pell
