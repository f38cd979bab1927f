#pragma once
// Ctrl-C and termination requests: the program stops waiting, ends the run it is in
// cleanly (a collecting run removes its pages) and exits with status 1.

namespace pell {

// Installs the handlers for SIGINT and SIGTERM.
void InstallInterruptHandlers();
// True once such a request arrived.
bool Interrupted();

}  // namespace pell
