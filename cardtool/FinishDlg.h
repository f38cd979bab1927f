#pragma once
// Tells the operator where an export was written, with a link "打开" that opens the
// file in the given program (the desktop's default handler, xdg-open).

#include <QDialog>
#include <QString>

class QLabel;

namespace pell::cardtool {

class CFinishDlg : public QDialog {
    Q_OBJECT
public:
    CFinishDlg(QString program, QString file, QWidget* parent);

    QString MessageText() const;
    // Starts the program with the file and closes the dialog.
    void Open();

private:
    QString program_, file_;
    QLabel* message_ = nullptr;
};

}  // namespace pell::cardtool
