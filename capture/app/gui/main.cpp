// The capture program PellCapdesk.

#include "capture/app/AppContext.h"
#include "capture/app/CommandLine.h"
#include "capture/app/gui/CameraSet.h"
#include "capture/app/gui/PellCapdeskApp.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/Video.h"

int main(int argc, char** argv)
{
    // Process-wide objects first, in this order; destroyed in reverse.
    pell::CAppContext context;
    // Needs the program folder from context, which therefore has to be constructed first.
    pell::CUIConfig texts(context.ProgramFolder);
    pell::CCameraSet cameras;
    pell::CPellCapdeskApp app(argc, argv, context, texts);

    pell::MainWindowParts parts;
    // Only stores the recipe; the video object is made when the function is called. It captures
    // context and cameras by reference, and both outlive app because they are declared before it.
    parts.MakeVideo = [&] { return std::make_unique<pell::CVideo>(context, cameras.Table()); };
    return app.InitInstance(pell::JoinArguments(argc, argv), std::move(parts));
}
