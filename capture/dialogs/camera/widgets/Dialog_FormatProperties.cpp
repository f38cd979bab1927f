/*
 * Two widgets act as views on model_, which holds the selection. Picking a compression goes to the
 * model first and then refills the size list from it; picking a row only informs the model.
 * Nothing is applied to a camera here: the result is what Chosen() reads from the model.
 */
#include "capture/dialogs/camera/widgets/Dialog_FormatProperties.h"

#include "capture/settings/UIConfig.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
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

CDialog_FormatProperties::CDialog_FormatProperties(const std::vector<VideoFormatInfo>& formats,
                                                   const VideoFormatInfo& current, const CUIConfig& texts,
                                                   QWidget* parent)
    : QDialog(parent), model_(formats, current), format_(new QComboBox), sizes_(new QListWidget)
{
    setWindowTitle(Q(texts.Text("devSetButton")));
    setObjectName(QStringLiteral("FormatProperties"));
    format_->setObjectName(QStringLiteral("format"));
    sizes_->setObjectName(QStringLiteral("size"));
    format_->setAccessibleName(Q(texts.Text("videoTypeState")));
    sizes_->setAccessibleName(Q(texts.Text("resolutionStatic")));
    for (const FormatChoice& f : model_.Formats())
        format_->addItem(Q(f.name));
    // The first addItem() already made entry 0 current, so the model's index is set explicitly; -1
    // leaves the box blank. The signal is not connected yet, so the model sees neither change.
    format_->setCurrentIndex(model_.FormatIndex());

    auto* form = new QFormLayout;
    form->addRow(Q(texts.Text("videoTypeState")), format_);
    form->addRow(Q(texts.Text("resolutionStatic")), sizes_);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(Q(texts.Text("okString")), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(Q(texts.Text("cancelString")), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    for (QPushButton* b : {ok, cancel})
        b->setAccessibleName(b->text());
    // A negative index means no format is selected, so there would be nothing to accept.
    ok->setEnabled(model_.FormatIndex() >= 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(format_, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SelectFormat(index);
        ShowSizes();
    });
    connect(sizes_, &QListWidget::currentRowChanged, this, [this](int row) { model_.SelectSize(row); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    ShowSizes();
}

void CDialog_FormatProperties::ShowSizes()
{
    // Refilling can move the current row, and currentRowChanged would then pass interim rows to
    // SelectSize() before SizeIndex() is read below.
    const QSignalBlocker block(sizes_);
    sizes_->clear();
    if (const FormatChoice* f = model_.CurrentFormat())
        for (const auto& [w, h] : f->sizes)
            sizes_->addItem(Q(FrameSizeText(w, h)));
    sizes_->setCurrentRow(model_.SizeIndex());
}

}  // namespace pell
