/*
 * Applies the command line to the context and texts before the main window is built, so the window
 * starts from the result, then runs the event loop until it ends.
 */
#include "gui/PellCapdeskApp.h"

#include "capture/app/AppContext.h"
#include "capture/app/CommandLine.h"
#include "capture/settings/UIConfig.h"

namespace pell {

CPellCapdeskApp::CPellCapdeskApp(int& argc, char** argv, CAppContext& ctx, CUIConfig& texts)
    : QApplication(argc, argv), ctx_(ctx), texts_(texts)
{
    setApplicationName(QStringLiteral("PellCapdesk"));
    setApplicationVersion(QStringLiteral("3.1.1"));
    setDesktopFileName(QStringLiteral("pellcapdesk"));
    setQuitOnLastWindowClosed(true);
}

CPellCapdeskApp::~CPellCapdeskApp()
{
    // Finds nothing left after a completed InitInstance; it matters when that call was left early
    // by an exception.
    window_.reset();
}

int CPellCapdeskApp::InitInstance(const std::string& commandLine, MainWindowParts parts)
{
    ApplyCommandLine(commandLine, ctx_, texts_);
    window_ = std::make_unique<CPellCapdeskDlg>(ctx_, texts_, std::move(parts));
    window_->Start();
    // A caller that runs the program unattended keeps the window hidden.
    if (!window_->HiddenForCaller())
        window_->show();
    const int code = exec();
    // Destroys the window while the application object and the borrowed context and texts still
    // exist.
    window_.reset();
    return code;
}

}  // namespace pell
