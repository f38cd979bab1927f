/*
 * Hangs a lambda on each of four dialog signals of the settings pages, so that a click opens the
 * matching dialog. `owner` is the context of each connection, so Qt drops them when it is
 * destroyed. The lambdas hold `texts` and `ctx` by reference, so both must outlive the
 * connections.
 */
#include "capture/mainwnd/widgets/CameraDialogLinks.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/camera/widgets/CameraPropertySheets.h"
#include "capture/dialogs/scanmode/widgets/DialogCaptureMode.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/dialogs/watermark/widgets/Dialog_WaterMarkConfig.h"

namespace pell {

void ConnectCameraDialogs(CSettingsPanel& panel, QWidget* owner, std::function<IVideo*()> video, CAppContext& ctx,
                          const CUIConfig& texts, WaterMarkSettings* watermark)
{
    CTable_Advance* advance = panel.Advance();
    CTable_General* general = panel.General();
    QObject::connect(advance, &CTable_Advance::ImageSettingsRequested, owner, [video, &texts, owner] {
        // Asked for at the click, not when connecting, so an engine that came or went in between
        // is respected.
        if (IVideo* v = video())
            ShowImageSettings(*v, texts, owner);
    });
    QObject::connect(advance, &CTable_Advance::DeviceSettingsRequested, owner, [video, &texts, owner] {
        if (IVideo* v = video())
            ShowDeviceSettings(*v, texts, owner);
    });
    QObject::connect(advance, &CTable_Advance::WatermarkDialogRequested, owner, [watermark, &ctx, &texts, owner] {
        if (watermark)
            EditWaterMarkSettings(*watermark, texts, ctx.ProgramFolder, owner);
    });
    QObject::connect(general, &CTable_General::ScanModeDialogRequested, owner, [general, &ctx, &texts, owner] {
        ShowScanModeDialog(ctx, texts, owner);
        general->RefillScanModes();
    });
}

}  // namespace pell
