#pragma once
// Counts calls of settings-page code that arrive off the GUI thread. Every page
// slot and event reaction starts with AssertGuiThread(); tests and the log read
// the count to show that nothing of the pages runs on a streaming or worker thread.

#include <atomic>

class QObject;

namespace pell {

// Records (and logs) a call off the thread of `owner`; true when on it.
bool AssertGuiThread(const QObject* owner, const char* what);
// Calls off the GUI thread recorded since the start of the process.
int OffGuiThreadCalls();
// Every call checked since the start of the process.
int GuiThreadChecks();

}  // namespace pell
