#pragma once
// The naming-rule dialog: custom prefix with a counter, the capture time, or the
// first barcode on the page (offered only when the product supports barcodes).
// OK writes CusName and NameType; the settings file is written at exit.

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace pell {

class CAppContext;
class CUIConfig;

class CDialog_NameRule : public QDialog {
    Q_OBJECT
public:
    CDialog_NameRule(CAppContext& ctx, const CUIConfig& texts, QWidget* parent = nullptr);

    // OK: takes the prefix as typed and the checked rule.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAppContext& ctx_;
    QRadioButton* custom_;
    QRadioButton* time_;
    QRadioButton* barcode_;
    QLineEdit* prefix_;
};

}  // namespace pell
