#pragma once
// The second-camera page of the settings panel: opens the second camera on its own
// engine, shows its live picture in a box on the page or in the floating preview,
// lists its devices and sizes, offers its property sheets and its own capture, and
// chooses how its picture joins the main captures (own file, or merged side by
// side, one above the other, or at the spot the floating preview marks).

#include "capture/dialogs/cameratwo/CameraTwoSession.h"

#include <QRect>
#include <QWidget>

#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace pell {

class CUIConfig;
class CDialog_ShowPreview;
class CVideoBox;

class CDialog_CameraTwo final : public QWidget {
    Q_OBJECT
public:
    // `second` is the page's own engine on the shared camera table.
    CDialog_CameraTwo(CAppContext& context, const CUIConfig& texts, std::unique_ptr<IVideo> second,
                      QWidget* parent = nullptr);
    ~CDialog_CameraTwo() override;

    // The main engine, the image control and the main window (all borrowed, null: none).
    void SetParts(IVideo* main, IImageControl* image, ICameraTwoState* state);
    // Before the main engine and the image control go: the second camera closes.
    void Detach();

    // 1 when the second camera streams (also the check box "open").
    int OpenCameraTwo();
    void CloseCameraTwo();
    // Shows the floating preview over the main picture; `lockZoom` false when it
    // only comes back after the main window was restored.
    void ShowCameraTwoFloat(bool lockZoom = true);
    void HideCameraTwoFloat();
    // The main picture's rectangle in screen coordinates and the display scale,
    // after every layout, zoom or rotation change.
    void SetPictureRect(const QRect& picture, double scale);
    // After the main engine re-enumerated the camera table.
    void OnDeviceChange(const std::vector<std::string>& displayNamesNow);

    // The floating preview hides while `window` is minimised and comes back with it.
    void WatchWindow(QWidget* window);

    QWidget* Control(int id) const;
    CDialog_ShowPreview* FloatPreview() const { return float_; }
    CCameraTwoSession& Session() { return session_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnOpenToggled(bool checked);
    void OnPositionToggled(bool checked);
    void OnSecondStarted();
    void FitFloatToResolution();
    void SetTexts();

    CAppContext& context_;
    const CUIConfig& texts_;
    CCameraTwoSession session_;
    std::map<int, QWidget*> controls_;
    CVideoBox* box_ = nullptr;
    QCheckBox* open_ = nullptr;
    QCheckBox* position_ = nullptr;
    QCheckBox* combine_ = nullptr;
    QComboBox* devices_ = nullptr;
    QComboBox* resolutions_ = nullptr;
    QRadioButton* sideBySide_ = nullptr;
    QRadioButton* above_ = nullptr;
    // A top-level window of its own over the main window; deleted with the page.
    CDialog_ShowPreview* float_ = nullptr;
    QRect picture_;
    double scale_ = 1.0;
};

}  // namespace pell
