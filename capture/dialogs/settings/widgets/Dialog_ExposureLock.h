#pragma once
// The exposure-lock dialog (201): asks the operator to lay a white A4 page with
// black text under the camera and press Start. Its check box is the working
// setting AdjustImageOnBegining (the adjustment runs at every video start).

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace pell {

class CAppContext;
class CUIConfig;

class CDialog_ExposureLock : public QDialog {
    Q_OBJECT
public:
    CDialog_ExposureLock(CAppContext& ctx, const CUIConfig& texts, QWidget* parent = nullptr);

    QCheckBox* AutoStartBox() const { return autoStart_; }
    QPushButton* StartButton() const { return start_; }

private:
    CAppContext& ctx_;
    QCheckBox* autoStart_ = nullptr;
    QPushButton* start_ = nullptr;
};

}  // namespace pell
