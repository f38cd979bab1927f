// PellView_2012: shows the pictures named on its command line side by side. The
// capture program passes them as one argument, each path quoted and followed by ";".

#include "outside/viewer/ViewerArguments.h"
#include "outside/viewer/widgets/ViewerWindow.h"

#include <QApplication>

#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    try {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("PellView"));
        // The arguments as given (file names are bytes), not as Qt re-encodes them.
        const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        pell::viewer::CViewerWindow window;
        window.ShowFiles(pell::viewer::FilesFromArguments(arguments));
        window.show();
        return app.exec();
    } catch (const std::exception&) {
        return 1;
    }
}
