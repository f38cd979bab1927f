/*
 * Shows a list of barcode texts in a read-only box. SetResults only stores the list and showEvent
 * fills the box from it, so results set while the dialog is open appear at its next show.
 */
#include "capture/dialogs/barcode/DialogBarcode.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pell {

// The list "A", "B" gives "A\nB\n", and an empty list gives an empty string.
std::string BarcodeListText(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts)
        all += t + "\n";
    return all;
}

CDialogBarcode::CDialogBarcode(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("识别结果"));
    setObjectName(QStringLiteral("207"));
    edit_ = new QPlainTextEdit;
    edit_->setObjectName(QStringLiteral("1157"));
    edit_->setReadOnly(true);
    edit_->setMinimumSize(360, 160);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // A Close button has the reject role, so it raises rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

void CDialogBarcode::SetResults(std::vector<std::string> results)
{
    results_ = std::move(results);
}

QString CDialogBarcode::ShownText() const
{
    return edit_->toPlainText();
}

void CDialogBarcode::showEvent(QShowEvent* event)
{
    edit_->setPlainText(QString::fromStdString(BarcodeListText(results_)));
    QDialog::showEvent(event);
}

}  // namespace pell
