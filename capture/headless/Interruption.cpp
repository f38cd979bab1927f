/*
 * Turns SIGINT and SIGTERM into a flag that the program polls through Interrupted(); nothing here
 * resets it once set.
 */
#include "capture/headless/Interruption.h"

#include <atomic>
#include <csignal>

namespace pell {
namespace {

std::atomic<bool> interrupted{false};
// A lock inside the handler could deadlock with the code it interrupted, so the store must be
// lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int)
{
    interrupted.store(true);
}

}  // namespace

void InstallInterruptHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted()
{
    return interrupted.load();
}

}  // namespace pell
