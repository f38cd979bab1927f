#pragma once
// The capture program's application object: owns the process-wide objects in
// their order of creation (application context, UI texts) and shows the main
// window; they are destroyed in reverse order, and destroying the context
// writes the working settings and the scan-mode list.

#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include <QApplication>

#include <memory>
#include <string>

namespace pell {

class CAppContext;
class CUIConfig;

class CPellCapdeskApp : public QApplication {
    Q_OBJECT
public:
    CPellCapdeskApp(int& argc, char** argv, CAppContext& ctx, CUIConfig& texts);
    ~CPellCapdeskApp() override;

    // Reads the command line, creates and shows the main window and runs until it
    // closes. Returns the process's exit code.
    int InitInstance(const std::string& commandLine, MainWindowParts parts);

private:
    CAppContext& ctx_;
    CUIConfig& texts_;
    std::unique_ptr<CPellCapdeskDlg> window_;
};

}  // namespace pell
