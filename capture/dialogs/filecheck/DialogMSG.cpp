/*
 * Builds a modal-style box from a word-wrapped label in the caller's colour above an OK button
 * that accepts the dialog.
 */
#include "capture/dialogs/filecheck/DialogMSG.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pell {

CDialogMSG::CDialogMSG(const QString& title, const QString& message, const QColor& colour, QWidget* parent)
    : QDialog(parent), message_(new QLabel(message, this)), colour_(colour)
{
    setObjectName(QStringLiteral("208"));
    setWindowTitle(title);
    setAccessibleName(title);
    message_->setObjectName(QStringLiteral("1160"));
    message_->setAccessibleName(message);
    message_->setWordWrap(true);
    // Wide enough for the whole message measured as one line, plus 8 pixels, so the layout cannot
    // squeeze it into a narrow column.
    message_->setMinimumWidth(message_->fontMetrics().horizontalAdvance(message) + 8);
    QPalette palette = message_->palette();
    // WindowText is the role a QLabel draws plain text with; changing a copy of the palette keeps
    // its other colours.
    palette.setColor(QPalette::WindowText, colour);
    message_->setPalette(palette);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(buttons->button(QDialogButtonBox::Ok)->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(buttons);
}

// The label holds the only copy of the text.
QString CDialogMSG::Message() const
{
    return message_->text();
}

}  // namespace pell
