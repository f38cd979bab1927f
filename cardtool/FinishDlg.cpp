/*
 * Shows where an export was written and offers a link to open it. Activating the link runs Open,
 * which starts the stored program with the stored file and then closes the dialog as accepted.
 */
#include "cardtool/FinishDlg.h"

#include <QLabel>
#include <QProcess>
#include <QVBoxLayout>

namespace pell::cardtool {

CFinishDlg::CFinishDlg(QString program, QString file, QWidget* parent)
    : QDialog(parent), program_(std::move(program)), file_(std::move(file))
{
    setWindowTitle(QStringLiteral("对话框"));
    auto* layout = new QVBoxLayout(this);
    message_ = new QLabel(QStringLiteral("文件导出成功路径%1").arg(QLatin1Char('"') + file_ + QLatin1Char('"')), this);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
    auto* open = new QLabel(QStringLiteral("<a href=\"open\">打开</a>"), this);
    open->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated instead of following the link itself, so "open" in the href is
    // only a marker.
    connect(open, &QLabel::linkActivated, this, &CFinishDlg::Open);
    layout->addWidget(open);
}

QString CFinishDlg::MessageText() const { return message_->text(); }

void CFinishDlg::Open()
{
    // The file goes to the program as one argument, never through a shell.
    QProcess::startDetached(program_, {file_});
    accept();
}

}  // namespace pell::cardtool
