#pragma once
// The format sheet ("Device settings"): the open camera's compressions (combo box
// 'format') and the frame sizes of the one chosen (list 'size'); OK switches the
// stream to the choice, Cancel keeps the current format.

#include "capture/dialogs/camera/FormatSheetModel.h"

#include <QDialog>

class QComboBox;
class QListWidget;

namespace pell {

class CUIConfig;

class CDialog_FormatProperties : public QDialog {
    Q_OBJECT
public:
    CDialog_FormatProperties(const std::vector<VideoFormatInfo>& formats, const VideoFormatInfo& current,
                             const CUIConfig& texts, QWidget* parent = nullptr);

    VideoFormatInfo Chosen() const { return model_.Chosen(); }

private:
    void ShowSizes();

    CFormatSheetModel model_;
    QComboBox* format_;
    QListWidget* sizes_;
};

}  // namespace pell
