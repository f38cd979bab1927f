/*
 * Asks the operator for a go-ahead and reports it as the dialog's result: Start accepts, closing
 * the window rejects. The check box does not wait for that result but writes straight into the
 * shared context, which must outlive the dialog.
 */
#include "capture/dialogs/settings/widgets/Dialog_ExposureLock.h"

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pell {

CDialog_ExposureLock::CDialog_ExposureLock(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
    : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("201"));
    auto text = [&texts](const char* key) { return QString::fromStdString(texts.Text(key)); };
    setWindowTitle(text("adjustExposureDialog"));
    auto* warning = new QLabel(text("adjustVideoWarning"), this);
    warning->setObjectName(QStringLiteral("1152"));
    warning->setWordWrap(true);
    warning->setAccessibleName(warning->text());
    autoStart_ = new QCheckBox(text("adjustExposureAutoCheck"), this);
    autoStart_->setObjectName(QStringLiteral("1153"));
    autoStart_->setAccessibleName(autoStart_->text());
    // Any nonzero setting shows as checked; a click later stores exactly 1 or 0.
    autoStart_->setChecked(ctx_.AdjustImageOnBegining != 0);
    start_ = new QPushButton(text("startShootButton"), this);
    start_->setObjectName(QStringLiteral("1"));
    start_->setAccessibleName(start_->text());
    start_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(autoStart_);
    layout->addWidget(start_, 0, Qt::AlignHCenter);
    setMinimumWidth(320);
    // Stored at the click, not at Start, so closing the dialog without Start keeps the change.
    connect(autoStart_, &QCheckBox::clicked, this, [this](bool on) { ctx_.AdjustImageOnBegining = on ? 1 : 0; });
    connect(start_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace pell
