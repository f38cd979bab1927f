// The caller program pellcaller: drives the capture program as a scanning data
// source does, for scripts, kiosks and tests.

#include "capture/caller/CallerMessages.h"
#include "capture/pellcaller/CallerOptions.h"
#include "capture/pellcaller/CallerSession.h"
#include "platform/fs/ModulePath.h"

#include <cstdio>
#include <exception>

// Returns 0 on success, 1 when the work fails or throws and 2 for a bad command line. Error is
// tested before What, because a failed parse can leave options that are only partly filled. File
// paths go to stdout and error texts to stderr, so a script can read the output as it is.
int main(int argc, char** argv)
{
    try {
        const pell::ParsedCallerOptions parsed = pell::ParseCallerOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (!parsed.Error.empty()) {
            std::fprintf(stderr, "pellcaller: %s\n%s", parsed.Error.c_str(), pell::CallerUsage());
            return 2;
        }
        const pell::CallerOptions& o = parsed.Options;
        switch (o.What) {
        case pell::CallerOptions::Action::Help:
            std::fputs(pell::CallerUsage(), stdout);
            return 0;
        case pell::CallerOptions::Action::Enable:
            return pell::SendCallerCommand(pell::CallerEnableSnap, stderr);
        case pell::CallerOptions::Action::Close:
            return pell::SendCallerCommand(pell::CallerCaptureEnds, stderr);
        case pell::CallerOptions::Action::Reload:
            return pell::SendCallerCommand(pell::CallerReload, stderr);
        case pell::CallerOptions::Action::Run:
            break;
        }
        // RunCallerSession joins file names straight onto the folder, so the closing slash is
        // needed: /opt/x/pellcaller gives /opt/x/ and then /opt/x/PellCapdesk.
        const std::string folder = pell::RunningProgramPath().parent_path().string() + "/";
        return pell::RunCallerSession(o, folder, stdout, stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pellcaller: %s\n", e.what());
        return 1;
    }
}
