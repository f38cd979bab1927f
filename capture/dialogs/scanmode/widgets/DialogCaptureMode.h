#pragma once
// The scan-mode dialog: the list of scan modes (1153) and the five enhancement
// switches of the one selected (1155 colour detection, 1017 brightness balance,
// 1121 background fade, 1122 text enhancement, 1154 denoise). Clicks edit the
// process-wide list in place; it is written to cfg/captureMode.xml at exit. The
// scan mode in use does not change.

#include "capture/dialogs/scanmode/ScanModeDialogModel.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QListWidget;

namespace pell {

class CAppContext;
class CUIConfig;

class CDialogCaptureMode : public QDialog {
    Q_OBJECT
public:
    CDialogCaptureMode(CAppContext& ctx, const CUIConfig& texts, QWidget* parent = nullptr);

private:
    void ShowSwitches();

    CScanModeDialogModel model_;
    QListWidget* list_;
    std::array<QCheckBox*, kScanModeSwitchCount> boxes_{};
};

// Opens the dialog modally over `parent`.
void ShowScanModeDialog(CAppContext& ctx, const CUIConfig& texts, QWidget* parent);

}  // namespace pell
