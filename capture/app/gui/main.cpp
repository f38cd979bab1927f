// The capture program PellCapdesk.

#include "capture/app/AppContext.h"
#include "capture/app/CommandLine.h"
#include "capture/app/gui/PellCapdeskApp.h"
#include "capture/settings/UIConfig.h"

int main(int argc, char** argv)
{
    // Process-wide objects first, in this order; destroyed in reverse.
    pell::CAppContext context;
    pell::CUIConfig texts(context.ProgramFolder);
    pell::CPellCapdeskApp app(argc, argv, context, texts);
    pell::MainWindowParts parts;
    return app.InitInstance(pell::JoinArguments(argc, argv), std::move(parts));
}
