/*
 * Lets the operator choose how files are named and copies the choice into the application context
 * only on OK. The constructor fills the widgets from the context, accept writes them back, and
 * Cancel closes without touching it. The radio buttons stand for NameType 0 (custom), 1 (time) and
 * 2 (barcode), a mapping that the switch in the constructor and the tests in accept must share.
 */
#include "capture/dialogs/namerule/Dialog_NameRule.h"

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pell {

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
QRadioButton* Radio(const QString& text, int id)
{
    auto* r = new QRadioButton(text);
    r->setObjectName(QString::number(id));
    return r;
}
}  // namespace

CDialog_NameRule::CDialog_NameRule(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
    : QDialog(parent), ctx_(ctx)
{
    setWindowTitle(Q(texts.Text("nameRuleDialog")));
    setObjectName(QStringLiteral("135"));
    custom_ = Radio(Q(texts.Text("nameCustom")), 1036);
    time_ = Radio(Q(texts.Text("nameTime")), 1035);
    barcode_ = Radio(Q(texts.Text("nameBarCode")), 1038);
    prefix_ = new QLineEdit(Q(ctx.CusName));
    prefix_->setObjectName(QStringLiteral("1037"));

    auto* grid = new QGridLayout;
    grid->addWidget(custom_, 0, 0, 1, 2);
    grid->addWidget(prefix_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("_0000.jpg")), 1, 1);
    grid->addWidget(time_, 2, 0, 1, 2);
    auto* example = new QLabel(QStringLiteral("Exp:YYYYMMDD_HHMMSS.jpg"));
    example->setIndent(20);
    grid->addWidget(example, 3, 0, 1, 2);
    grid->addWidget(barcode_, 4, 0, 1, 2);
    // Hidden rather than left out, so barcode_ is a valid pointer for the switch below and for
    // accept.
    barcode_->setVisible(ctx.SupportBarCode != 0);

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(Q(texts.Text("okString")), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(Q(texts.Text("cancelString")), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialog_NameRule::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialog_NameRule::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Runs after the layouts have given the three buttons the same parent, which is what makes Qt
    // treat them as one exclusive group. A NameType outside 0 to 2 checks none of them, and accept
    // then keeps that value unless the operator picks a rule.
    switch (ctx.NameType) {
    case 0:
        custom_->setChecked(true);
        break;
    case 1:
        time_->setChecked(true);
        break;
    case 2:
        barcode_->setChecked(true);
        break;
    }
}

void CDialog_NameRule::accept()
{
    // The prefix is stored whichever rule is checked, so it is not lost while another rule is in
    // use.
    ctx_.CusName = prefix_->text().toStdString();
    if (custom_->isChecked())
        ctx_.NameType = 0;
    if (time_->isChecked())
        ctx_.NameType = 1;
    if (barcode_->isChecked())
        ctx_.NameType = 2;
    QDialog::accept();
}

void CDialog_NameRule::keyPressEvent(QKeyEvent* event)
{
    // Enter neither accepts nor closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Returning here skips QDialog's own handling of Enter; other keys, Escape among them,
        // still reach it.
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace pell
