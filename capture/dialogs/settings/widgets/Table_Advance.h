#pragma once
// The advanced settings page (132): recognition, the storage folder, the camera's
// property sheets, JPEG quality, the enhancement switches, the crop mode, file
// signing, the watermark switch and batch processing.
//
// It listens to the image control (20000); the events are posted to the GUI
// thread. Buttons that open dialogs of other windows are signals the main window
// connects.

#include "capture/app/EventListener.h"

#include <QWidget>

#include <map>

namespace pell {

class CAppContext;
class CUIConfig;
class IImageControl;
class ITransFunction;
struct WaterMarkSettings;

class CTable_Advance : public QWidget, public IEventListener {
    Q_OBJECT
public:
    // `watermark` is the process-wide record (borrowed; null: switch 1132 disabled).
    CTable_Advance(CAppContext& ctx, const CUIConfig& texts, WaterMarkSettings* watermark, QWidget* parent = nullptr);

    void SetImageControl(IImageControl* image) { image_ = image; }
    // The file-signing object (borrowed): switch 1119 and button 1137 are enabled
    // while it can sign.
    void SetTransFunction(ITransFunction* signing);
    int OnEvent(int eventId, void* param1, void* param2) override;
    QWidget* Control(int id) const;

    // The caller file the batch-processing switch rewrites.
    std::string BatchCallerFile() const;
    // Starts the batch processor; false (and a message) when it is not installed.
    bool StartBatchProcessor();

signals:
    void ImageSettingsRequested();   // 1022
    void DeviceSettingsRequested();  // 1023
    void WatermarkDialogRequested(); // 1133
    // Enter on the page (a capture).
    void SnapRequested();
    // A message for the operator (shown by the page; tests watch it).
    void MessageShown(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowSettings();
    void OnImageReady();
    void ShowJpegQuality(int position);
    void BindSwitch(int id, int CAppContext::*field);

    CAppContext& ctx_;
    const CUIConfig& texts_;
    WaterMarkSettings* watermark_;
    IImageControl* image_ = nullptr;
    ITransFunction* signing_ = nullptr;
    std::map<int, QWidget*> controls_;
    bool captionsFitted_ = false;
};

}  // namespace pell
