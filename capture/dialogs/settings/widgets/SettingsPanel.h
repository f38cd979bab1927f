#pragma once
// The settings panel's pages on the main window's tab control: creates the
// general and advanced pages (each in a scroll area, so a small window never cuts
// them off), hands them the engine and the image control and registers them as
// their listeners.

#include <QObject>
#include <QPointer>

#include <memory>

class QTabWidget;

#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/settings/widgets/Table_General.h"

namespace pell {

class CAppContext;
class CUIConfig;
class IImageControl;
class IVideo;
struct WaterMarkSettings;

class CSettingsPanel : public QObject {
    Q_OBJECT
public:
    CSettingsPanel(CAppContext& ctx, const CUIConfig& texts, WaterMarkSettings* watermark, QTabWidget* tab);
    ~CSettingsPanel() override;

    CTable_General* General() const { return general_; }
    CTable_Advance* Advance() const { return advance_; }

    // Before the engine's InitCapture, so that the pages see its first events.
    void AttachVideo(IVideo* video);
    // Before the image control's Initialize.
    void AttachImageControl(IImageControl* image);
    // Before the engine and the image control go: listeners off, procedures ended.
    void Detach();

private:
    IVideo* video_ = nullptr;
    IImageControl* image_ = nullptr;
    // Owned by the tab control's pages; the panel may outlive them.
    QPointer<CTable_General> general_;
    QPointer<CTable_Advance> advance_;
};

}  // namespace pell
