#pragma once
// The ID card tool's application object: builds the main dialog for the picture named
// on the command line and runs it until it closes.

#include <QApplication>

namespace pell::cardtool {

class CCardixApp : public QApplication {
    Q_OBJECT
public:
    CCardixApp(int& argc, char** argv);
    // The program's result: 0 once the dialog has closed.
    int Run();

private:
    int argc_;
    char** argv_;
};

}  // namespace pell::cardtool
