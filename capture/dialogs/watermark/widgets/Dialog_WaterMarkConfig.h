#pragma once
// The watermark dialog: font, colour, transparency, text, capture time, offsets,
// angle and position of the watermark, with a live preview of the stamp on a
// sample page. It edits the process-wide settings: on opening a colour outside its
// list becomes black and a position outside 1 … 5 upper left (kept even when the
// dialog is cancelled); OK takes every field from the controls.
//
// Controls carry their control ids as object names and their captions as
// accessible names.

#include "capture/image/watermark/WaterMarkSettings.h"

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QSlider;
class QSpinBox;

namespace pell {

class CUIConfig;

class CDialog_WaterMarkConfig : public QDialog {
    Q_OBJECT
public:
    // `faces`: the font faces offered (empty: the installed Chinese faces).
    CDialog_WaterMarkConfig(WaterMarkSettings& settings, const CUIConfig& texts, QWidget* parent = nullptr,
                            std::vector<std::string> faces = {});

    void accept() override;
    // The settings as the controls show them now (what OK would store).
    WaterMarkSettings FromControls() const;
    QImage PreviewImage() const;

private:
    struct Scale {
        QSlider* slider;
        QSpinBox* number;
    };
    Scale AddScale(QGridLayout* grid, int row, const QString& caption, int labelId, int sliderId, int numberId,
                   int maximum, const QString& suffix);
    void UpdatePreview();

    WaterMarkSettings& settings_;
    QComboBox* font_;
    QComboBox* colour_;
    Scale transparency_;
    QPlainTextEdit* text_;
    QCheckBox* addTime_;
    Scale x_;
    Scale y_;
    Scale angle_;
    QButtonGroup* position_;
    QLabel* preview_;
};

// Opens the dialog over `parent`; on OK saves the settings to
// cfg/WaterMarkConfig.xml of `programFolder`. 1 when saved, 0 when cancelled or the
// file could not be written.
int EditWaterMarkSettings(WaterMarkSettings& settings, const CUIConfig& texts, const std::string& programFolder,
                          QWidget* parent);

}  // namespace pell
