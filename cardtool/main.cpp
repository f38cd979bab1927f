/*
 * Hands the command line to the application object; its Run result becomes the exit code.
 */
#include "cardtool/CardixApp.h"

int main(int argc, char** argv)
{
    pell::cardtool::CCardixApp app(argc, argv);
    return app.Run();
}
