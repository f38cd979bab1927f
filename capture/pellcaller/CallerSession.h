#pragma once
// One run of the caller program: it stands where a scanning data source stands.
// It writes its data-source file, ShowMode.xml and cfgInfo.xml into a private
// folder, stores the file's path under the key that filePath.xml names, starts
// the capture program (or asks a running one to read the files again), prints
// what the capture program reports and ends when capturing ends. The folder and
// the stored path are removed at the end, so a later start of the capture program
// is the operator's own again.

#include "capture/pellcaller/CallerOptions.h"

#include <cstdio>
#include <string>

namespace pell {

// The program's work; returns the exit status (0 done, 1 failed).
int RunCallerSession(const CallerOptions& options, const std::string& installFolder, std::FILE* out, std::FILE* err);

// --enable, --close and --reload: one message to the running capture program.
int SendCallerCommand(int code, std::FILE* err);

}  // namespace pell
