/*
 * Shows the mode list and its switch boxes, passes each operator action to the model and then
 * copies the model's state back with ShowSwitches. The rules for what may change live in the
 * model, not in the widgets. An edit reaches the context's mode list at the moment of the click,
 * so closing the dialog neither saves nor undoes anything.
 */
#include "capture/dialogs/scanmode/widgets/DialogCaptureMode.h"

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pell {

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

CDialogCaptureMode::CDialogCaptureMode(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
    : QDialog(parent), model_(ctx.CaptureModes, ctx.CaptureModeIndex), list_(new QListWidget)
{
    setWindowTitle(Q(texts.Text("scanModeDialog")));
    setObjectName(QStringLiteral("204"));
    list_->setObjectName(QStringLiteral("1153"));
    list_->setAccessibleName(windowTitle());
    for (const std::string& name : model_.Names())
        list_->addItem(Q(name));
    // Set before currentRowChanged is connected, so the initial selection does not call Select a
    // second time. A selection of -1 leaves no row current.
    list_->setCurrentRow(model_.Selected());

    // Must stay in ScanModeSwitch order, since the captions, kScanModeSwitchIds and boxes_ are all
    // indexed by the same i.
    const char* keys[kScanModeSwitchCount] = {"scanModeDetectColor", "scanModeBrightBalance", "scanModeBackClean",
                                              "scanModeText", "scanModeDenoise"};
    auto* switches = new QVBoxLayout;
    for (int i = 0; i < kScanModeSwitchCount; ++i) {
        auto* box = new QCheckBox(Q(texts.Text(keys[i])));
        box->setObjectName(QString::number(kScanModeSwitchIds[size_t(i)]));
        box->setAccessibleName(box->text());
        // The clicked signal is not emitted by setChecked, so ShowSwitches does not feed back into
        // Click. The index is captured by value because the loop variable is gone by the time the
        // slot runs.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            model_.Click(ScanModeSwitch(i), checked);
            ShowSwitches();
        });
        switches->addWidget(box);
        boxes_[size_t(i)] = box;
    }
    switches->addStretch(1);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        model_.Select(row);
        ShowSwitches();
    });

    auto* buttons = new QDialogButtonBox;
    QPushButton* close = buttons->addButton(Q(texts.Text("closeButton")), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("2"));
    close->setAccessibleName(close->text());
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addWidget(list_, 1);
    columns->addLayout(switches);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // Needed once here: no signal has fired yet, and new check boxes start out enabled and
    // cleared.
    ShowSwitches();
}

void CDialogCaptureMode::ShowSwitches()
{
    for (int i = 0; i < kScanModeSwitchCount; ++i) {
        const ScanModeSwitchState& s = model_.Switches()[size_t(i)];
        QCheckBox* box = boxes_[size_t(i)];
        const QSignalBlocker block(box);
        box->setChecked(s.checked);
        box->setEnabled(s.enabled);
    }
}

void ShowScanModeDialog(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
{
    // The model keeps a reference to the context's mode list, so ctx must outlive the dialog; exec
    // returns only once it is closed.
    CDialogCaptureMode dialog(ctx, texts, parent);
    dialog.exec();
}

}  // namespace pell
