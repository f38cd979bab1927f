#pragma once
// Shows the texts of every barcode found on the current picture, one per line,
// in a read-only text box the operator can select and copy from.

#include <QDialog>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace pell {

// Every text followed by a line end, in list order.
std::string BarcodeListText(const std::vector<std::string>& texts);

class CDialogBarcode : public QDialog {
    Q_OBJECT
public:
    explicit CDialogBarcode(QWidget* parent = nullptr);
    // Takes the decoder's list; shown when the dialog opens.
    void SetResults(std::vector<std::string> results);
    QString ShownText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<std::string> results_;
    QPlainTextEdit* edit_;
};

}  // namespace pell
