#pragma once
// Connects the settings pages' dialog buttons to their dialogs: image settings
// (1022) and device settings (1023) to the property sheets of the main engine, the
// watermark button (1133) to the watermark dialog, the scan-mode button to the
// scan-mode dialog (the general page then lists the modes afresh).

#include <functional>

class QWidget;

namespace pell {

class CAppContext;
class CSettingsPanel;
class CUIConfig;
class IVideo;
struct WaterMarkSettings;

// `video` gives the engine of the moment (null while there is none); `watermark`
// may be null (the watermark dialog then stays closed). Everything is borrowed for
// the panel's life; the dialogs are modal over `owner`.
void ConnectCameraDialogs(CSettingsPanel& panel, QWidget* owner, std::function<IVideo*()> video, CAppContext& ctx,
                          const CUIConfig& texts, WaterMarkSettings* watermark);

}  // namespace pell
