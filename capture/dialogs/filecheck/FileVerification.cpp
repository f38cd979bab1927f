/*
 * Lets the operator choose a file, has the signing object check it, and turns the yes or no into a
 * black or a red message dialog with texts from the configuration.
 */
#include "capture/dialogs/filecheck/FileVerification.h"

#include "capture/dialogs/filecheck/DialogMSG.h"
#include "capture/files/signing/TransFunction.h"
#include "capture/settings/UIConfig.h"

#include <QFileDialog>

namespace pell {

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

CDialogMSG* MakeVerificationDialog(const std::string& path, ITransFunction* signing, const CUIConfig& texts,
                                   QWidget* parent)
{
    // A null signing object short-circuits to false, so it gives the same red dialog as a failed
    // check.
    const bool verified = signing && signing->CheckFile(path);
    if (verified)
        return new CDialogMSG(Q(texts.Text("checkSignaOKDialogTitle")), Q(texts.Text("checkSignaOKMsgTitle")),
                              QColor(0, 0, 0), parent);
    return new CDialogMSG(Q(texts.Text("checkSignaFailedDialogTitle")), Q(texts.Text("checkSignaFailedMsgTitle")),
                          QColor(255, 0, 0), parent);
}

int VerifyChosenFile(const std::string& startFolder, ITransFunction* signing, const CUIConfig& texts,
                     QWidget* parent)
{
    const QString chosen =
        QFileDialog::getOpenFileName(parent, QString(), Q(startFolder), QStringLiteral("All Files (*)"));
    // Qt returns an empty string when the file dialog is cancelled.
    if (chosen.isEmpty())
        return 0;
    CDialogMSG* dialog = MakeVerificationDialog(chosen.toStdString(), signing, texts, parent);
    // The dialog deletes itself as exec() ends, so the pointer must not be used afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
    // 1 means that a check was made, whatever its outcome.
    return 1;
}

}  // namespace pell
