/*
 * Compares the calling thread with the one its owner object lives in and keeps process-wide
 * tallies, atomic because calls may come from several threads at once.
 */
#include "capture/dialogs/settings/widgets/GuiThreadCheck.h"

#include "capture/app/Log.h"

#include <QObject>
#include <QThread>

#include <string>

namespace pell {

namespace {
std::atomic<int> offGuiCalls{0};
std::atomic<int> checks{0};
}  // namespace

bool AssertGuiThread(const QObject* owner, const char* what)
{
    ++checks;
    if (QThread::currentThread() == owner->thread())
        return true;
    ++offGuiCalls;
    // A mismatch is only recorded; the caller decides whether to go on.
    WriteLog(std::string("settings page off the GUI thread: ") + what);
    return false;
}

int OffGuiThreadCalls()
{
    return offGuiCalls.load();
}

}  // namespace pell

namespace pell {

int GuiThreadChecks()
{
    return checks.load();
}

}  // namespace pell
