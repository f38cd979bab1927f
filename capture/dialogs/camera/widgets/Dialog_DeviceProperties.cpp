/*
 * Builds one row of widgets for each camera control and keeps the rows in step with the model. An
 * operator's change runs from the widget's signal through Apply to the model, which writes it to
 * the camera and reads the list back; ShowValues then refreshes every row, since one change can
 * alter other controls. Rows are found by control id, and signals are blocked during a refresh so
 * that it does not write to the camera.
 */
#include "capture/dialogs/camera/widgets/Dialog_DeviceProperties.h"

#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pell {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

template <typename W>
W* Named(W* widget, uint32_t id, const char* suffix, const QString& accessibleName)
{
    widget->setObjectName(QString::number(id) + QLatin1String(suffix));
    widget->setAccessibleName(accessibleName);
    return widget;
}

}  // namespace

CDialog_DeviceProperties::CDialog_DeviceProperties(IVideo& video, const CUIConfig& texts, QWidget* parent)
    : QDialog(parent), model_(video)
{
    setWindowTitle(Q(texts.Text("imageSetButton")));
    setObjectName(QStringLiteral("DeviceProperties"));

    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    int line = 0;
    for (const CameraControl& c : model_.Controls())
        AddRow(grid, line++, c, texts);
    if (model_.Controls().empty())
        grid->addWidget(new QLabel(Q(texts.Text("cameraNoControls"))), 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* buttons = new QDialogButtonBox;
    QPushButton* resetAll = buttons->addButton(Q(texts.Text("cameraResetAllButton")), QDialogButtonBox::ResetRole);
    QPushButton* close = buttons->addButton(Q(texts.Text("closeButton")), QDialogButtonBox::RejectRole);
    resetAll->setObjectName(QStringLiteral("resetAll"));
    close->setObjectName(QStringLiteral("2"));
    for (QPushButton* b : {resetAll, close}) {
        b->setAccessibleName(b->text());
        // Otherwise Enter in a spin box could press one of these buttons, because a QDialog
        // triggers an auto-default button on that key.
        b->setAutoDefault(false);
    }
    resetAll->setEnabled(!model_.Controls().empty());
    connect(resetAll, &QPushButton::clicked, this, [this] {
        model_.ResetAll();
        ShowValues();
    });
    // The close button has the reject role, so its click arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    // Wide enough for the camera's longest names; tall enough for a typical camera.
    content->adjustSize();
    // At least 560 wide and at most 640 high; a longer list of controls scrolls.
    resize(std::max(560, content->sizeHint().width() + 40), std::min(640, content->sizeHint().height() + 90));
    // Needs the rows built above; until now the editors hold Qt's initial values, not the
    // camera's.
    ShowValues();
}

// Creates only the editor that suits the control and leaves the row's other pointers null, which
// ShowValues tests. Signals are connected after the ranges and items are set, so setting up the
// row sends nothing.
void CDialog_DeviceProperties::AddRow(QGridLayout* grid, int line, const CameraControl& c, const CUIConfig& texts)
{
    Row row;
    const QString name = Q(c.name);
    row.name = new QLabel(name);
    grid->addWidget(row.name, line, 0);
    const uint32_t id = c.id;
    switch (EditorFor(c)) {
    case ControlEditor::SliderAndSpinBox: {
        row.slider = Named(new QSlider(Qt::Horizontal), id, "-slider", name);
        row.slider->setRange(0, SliderSteps(c));
        row.spin = Named(new QSpinBox, id, "", name);
        row.spin->setRange(c.minimum, c.maximum);
        row.spin->setSingleStep(std::max(1, c.step));
        row.spin->setKeyboardTracking(false);  // a typed number goes to the camera when complete
        auto* pair = new QHBoxLayout;
        pair->addWidget(row.slider, 1);
        pair->addWidget(row.spin);
        grid->addLayout(pair, line, 1);
        // The handlers keep their own copy because c refers into the model's list, which is
        // replaced after each change.
        const CameraControl copy = c;
        connect(row.slider, &QSlider::valueChanged, this,
                [this, id, copy](int position) { Apply(id, ValueAtSliderPosition(copy, position)); });
        connect(row.spin, &QSpinBox::valueChanged, this,
                [this, id, copy](int value) { Apply(id, SnapToStep(copy, value)); });
        break;
    }
    case ControlEditor::CheckBox:
        row.check = Named(new QCheckBox(name), id, "", name);
        // The check box carries the name itself, so the label is emptied; it stays in the row
        // because ShowValues uses it without a null test.
        row.name->setText(QString());
        grid->addWidget(row.check, line, 1);
        connect(row.check, &QCheckBox::toggled, this, [this, id](bool on) { Apply(id, on ? 1 : 0); });
        break;
    case ControlEditor::ComboBox: {
        row.combo = Named(new QComboBox, id, "", name);
        for (const CameraMenuItem& item : c.menu)
            row.combo->addItem(Q(item.name));
        grid->addWidget(row.combo, line, 1);
        const CameraControl copy = c;
        // activated fires only on the operator's choice, not when the index is set from code.
        connect(row.combo, &QComboBox::activated, this,
                [this, id, copy](int index) { Apply(id, ValueAtMenuIndex(copy, index)); });
        break;
    }
    case ControlEditor::PushButton:
        row.button = Named(new QPushButton(name), id, "", name);
        row.button->setAutoDefault(false);
        row.name->setText(QString());
        grid->addWidget(row.button, line, 1, Qt::AlignLeft);
        connect(row.button, &QPushButton::clicked, this, [this, id] { Apply(id, 1); });
        break;
    }
    // A push button holds no value, so it gets neither a default text nor a reset button.
    if (c.type != CameraControlType::Button) {
        const QString defaultText = Q(texts.Text("cameraDefaultValue")) + QStringLiteral(": ") + Q(DefaultValueText(c));
        auto* defaultLabel = new QLabel(defaultText);
        defaultLabel->setAccessibleName(defaultText);
        grid->addWidget(defaultLabel, line, 2);
        row.reset = Named(new QPushButton(Q(texts.Text("cameraResetButton"))), id, "-reset",
                          Q(texts.Text("cameraResetButton")) + QStringLiteral(" ") + name);
        row.reset->setAutoDefault(false);
        grid->addWidget(row.reset, line, 3);
        connect(row.reset, &QPushButton::clicked, this, [this, id] {
            model_.Reset(id);
            ShowValues();
        });
    }
    rows_[id] = row;
}

// A value the control already has is not sent again. Push buttons are exempt, since each press has
// to reach the camera even though the value is always 1.
void CDialog_DeviceProperties::Apply(uint32_t id, int value)
{
    const CameraControl* c = model_.Find(id);
    if (c && c->value == value && c->type != CameraControlType::Button)
        return;
    model_.Set(id, value);
    ShowValues();
}

void CDialog_DeviceProperties::ShowValues()
{
    for (auto& [id, row] : rows_) {
        // Looked up afresh for each row, as the list may have been replaced; a control no longer
        // listed keeps its row, greyed out.
        const CameraControl* c = model_.Find(id);
        // An inactive control's editor is greyed out although IsEditable accepts it; its reset
        // button below stays usable.
        const bool enabled = c && IsEditable(*c) && !c->inactive;
        for (QWidget* w : std::initializer_list<QWidget*>{row.slider, row.spin, row.check, row.combo, row.button})
            if (w)
                w->setEnabled(enabled);
        if (row.reset)
            row.reset->setEnabled(c && IsEditable(*c));
        row.name->setEnabled(c != nullptr);
        if (!c)
            continue;
        if (row.slider) {
            // Without the blockers, showing a value could change it. With range 0 to 65535 and
            // step 1, a value of 100 sits at slider position 14, which stands for 98, and the
            // slider's signal would send 98 to the camera.
            const QSignalBlocker a(row.slider), b(row.spin);
            row.slider->setValue(SliderPosition(*c, c->value));
            row.spin->setValue(c->value);
        }
        if (row.check) {
            // toggled also fires on changes made from code, so it is blocked here.
            const QSignalBlocker a(row.check);
            row.check->setChecked(c->value != 0);
        }
        if (row.combo) {
            const QSignalBlocker a(row.combo);
            // A value that matches no menu item gives -1, which shows the combo box with nothing
            // selected.
            row.combo->setCurrentIndex(MenuIndexOf(*c, c->value));
        }
    }
}

}  // namespace pell
