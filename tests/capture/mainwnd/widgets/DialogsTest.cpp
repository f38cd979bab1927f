/*
 * Drives the naming-rule and barcode-result dialogs without a camera or a main window: the
 * fixture's SetUp supplies the settings and texts, and StartWindow is never called. The naming
 * dialog reads the settings when it is built and writes them back on OK only, so each test sets
 * them before constructing it.
 */
#include "MainWindowFixture.h"

#include "capture/dialogs/barcode/DialogBarcode.h"
#include "capture/dialogs/namerule/Dialog_NameRule.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pell::test {
namespace {

using DialogsTest = MainWindowFixture;

TEST_F(DialogsTest, NameRuleShowsTheRuleAndTakesTheChoiceOnOk)
{
    ctx_->NameType = 1;
    ctx_->CusName = "Doc";
    // With barcode support off, the third choice is hidden.
    ctx_->SupportBarCode = 0;
    CDialog_NameRule dialog(*ctx_, *texts_);
    // Shown without exec(), so the test goes on in the same thread; isVisible() would be false for
    // every child of an unshown dialog.
    dialog.show();
    auto* custom = dialog.findChild<QRadioButton*>(QStringLiteral("1036"));
    auto* time = dialog.findChild<QRadioButton*>(QStringLiteral("1035"));
    auto* barcode = dialog.findChild<QRadioButton*>(QStringLiteral("1038"));
    auto* prefix = dialog.findChild<QLineEdit*>(QStringLiteral("1037"));
    ASSERT_TRUE(custom && time && barcode && prefix);
    EXPECT_TRUE(time->isChecked());
    EXPECT_FALSE(barcode->isVisible());
    EXPECT_EQ(prefix->text(), QStringLiteral("Doc"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("命名规则"));

    custom->setChecked(true);
    prefix->setText(QStringLiteral("Receipt"));
    QTest::keyClick(prefix, Qt::Key_Return);  // Enter neither accepts nor closes
    EXPECT_TRUE(dialog.isVisible());
    // The edited prefix is still only in the line edit here; the settings keep the old one until
    // button 1 is clicked.
    EXPECT_EQ(ctx_->CusName, "Doc");
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ctx_->NameType, 0);
    EXPECT_EQ(ctx_->CusName, "Receipt");
}

TEST_F(DialogsTest, NameRuleCancelChangesNothing)
{
    ctx_->NameType = 0;
    ctx_->SupportBarCode = 1;
    CDialog_NameRule dialog(*ctx_, *texts_);
    dialog.show();
    // Support is on here, so the barcode choice is a real change that button 2 has to discard.
    dialog.findChild<QRadioButton*>(QStringLiteral("1038"))->setChecked(true);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
    EXPECT_EQ(ctx_->NameType, 0);
}

TEST_F(DialogsTest, BarcodeDialogListsEveryTextOnItsOwnLine)
{
    CDialogBarcode dialog;
    dialog.SetResults({"PD-20260001", "https://example.org/q?1"});
    dialog.show();
    // Each text ends with a line break, the last one included.
    EXPECT_EQ(dialog.ShownText(), QStringLiteral("PD-20260001\nhttps://example.org/q?1\n"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("识别结果"));
    CDialogBarcode empty;
    empty.show();
    EXPECT_TRUE(empty.ShownText().isEmpty());
}

}  // namespace
}  // namespace pell::test
