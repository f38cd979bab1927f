/*
 * Starts the dialog with the joined command line and the program's folder.
 */
#include "cardtool/CardixApp.h"

#include "cardtool/CardixDlg.h"
#include "platform/text/JoinedArguments.h"
#include "platform/fs/ModulePath.h"

namespace pell::cardtool {

// The base class runs first and may strip arguments Qt handles itself, so argc_ stores the count
// left after that.
CCardixApp::CCardixApp(int& argc, char** argv) : QApplication(argc, argv), argc_(argc), argv_(argv)
{
    setApplicationName(QStringLiteral("Cardix"));
    setApplicationDisplayName(QStringLiteral("Cardix"));
}

int CCardixApp::Run()
{
    CCardixDlg dialog(JoinArguments(argc_, argv_), RunningProgramPath().parent_path());
    // A failed start also ends with result 0, without the dialog being shown.
    if (!dialog.Initialise())
        return 0;
    dialog.exec();
    return 0;
}

}  // namespace pell::cardtool
