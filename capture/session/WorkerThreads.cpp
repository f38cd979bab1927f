/*
 * Runs each piece of work on its own thread and keeps the thread listed until it is joined. The
 * list has no lock, so Start and JoinAll must not overlap.
 */
#include "capture/session/WorkerThreads.h"

#include "capture/app/Log.h"
#include "platform/fault/CatchAll.h"

namespace pell {

void CWorkerThreads::Start(std::function<void()> work)
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->done.load()) {
            (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    auto worker = std::make_unique<Worker>();
    // The pointer stays valid for the thread because the list owns the Worker and erases it only
    // after the join.
    Worker* w = worker.get();
    w->thread = std::thread([w, work = std::move(work)] {
        // What a command throws ends that command, not the program.
        std::string failure;
        if (!CatchAll(work, &failure))
            WriteLog("Worker failed: " + failure);
        w->done.store(true);
    });
    workers_.push_back(std::move(worker));
}

void CWorkerThreads::JoinAll()
{
    for (auto& w : workers_)
        if (w->thread.joinable())
            w->thread.join();
    workers_.clear();
}

}  // namespace pell
