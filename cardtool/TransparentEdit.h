#pragma once
// The field editor laid over the card picture: no frame, no background of its own,
// the card's Chinese face at 10 pixels; single-line, or several lines with vertical
// scrolling for the address.

#include <QPlainTextEdit>

namespace pell::cardtool {

class CTransparentEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    CTransparentEdit(const QString& text, bool multiLine, QWidget* parent);
};

}  // namespace pell::cardtool
