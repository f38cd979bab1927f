#pragma once
// A small message dialog (208): a title, one message (static 1160) painted in the
// given colour, and an OK button. Used for the result of a file verification.

#include <QColor>
#include <QDialog>

class QLabel;

namespace pell {

class CDialogMSG : public QDialog {
    Q_OBJECT
public:
    CDialogMSG(const QString& title, const QString& message, const QColor& colour, QWidget* parent = nullptr);

    QString Message() const;
    QColor MessageColour() const { return colour_; }

private:
    QLabel* message_;
    QColor colour_;
};

}  // namespace pell
