#pragma once
// The device property sheet ("Image settings"): every control of the open camera
// with its editor (slider and spin box, check box, combo box or push button), the
// camera's default beside it and a button that puts it back. Changes go to the
// camera at once; "Reset all" puts every control back to its default.
//
// Each editor's object name is the control id in decimal (the slider's with
// "-slider", the reset button's with "-reset"); its accessible name is the
// control's name.

#include "capture/dialogs/camera/DeviceSheetModel.h"

#include <QDialog>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace pell {

class CUIConfig;
class IVideo;

class CDialog_DeviceProperties : public QDialog {
    Q_OBJECT
public:
    // The engine is borrowed while the dialog lives.
    CDialog_DeviceProperties(IVideo& video, const CUIConfig& texts, QWidget* parent = nullptr);

    const CDeviceSheetModel& Model() const { return model_; }

private:
    struct Row {
        QLabel* name = nullptr;
        QSlider* slider = nullptr;
        QSpinBox* spin = nullptr;
        QCheckBox* check = nullptr;
        QComboBox* combo = nullptr;
        QPushButton* button = nullptr;
        QPushButton* reset = nullptr;
    };
    void AddRow(QGridLayout* grid, int line, const CameraControl& control, const CUIConfig& texts);
    void Apply(uint32_t id, int value);
    // Every editor shows the model's values again (without sending them back).
    void ShowValues();

    CDeviceSheetModel model_;
    std::map<uint32_t, Row> rows_;
};

}  // namespace pell
