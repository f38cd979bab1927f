#pragma once
// "File verification": the operator picks a file (starting in the storage folder),
// the file-signing object checks it and a message dialog says whether the picture
// is as it was captured (black text) or not (red text).

#include <string>

class QWidget;

namespace pell {

class CDialogMSG;
class CUIConfig;
class ITransFunction;

// The result dialog for `path`, not yet shown (the caller owns it through `parent`).
// Without a signing object the file counts as not verified.
CDialogMSG* MakeVerificationDialog(const std::string& path, ITransFunction* signing, const CUIConfig& texts,
                                   QWidget* parent);

// The whole flow: the open-file dialog, then the result dialog, shown modally.
// Cancelling the file dialog shows nothing. Returns 1 when a file was checked.
int VerifyChosenFile(const std::string& startFolder, ITransFunction* signing, const CUIConfig& texts,
                     QWidget* parent);

}  // namespace pell
