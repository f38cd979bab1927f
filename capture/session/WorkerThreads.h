#pragma once
// The short worker threads of the capture commands. Each command runs on a thread
// of its own, so the GUI thread never waits for a capture; threads that have ended
// are joined when the next one starts, the rest when the owner goes away.

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace pell {

class CWorkerThreads {
public:
    CWorkerThreads() = default;
    ~CWorkerThreads() { JoinAll(); }
    CWorkerThreads(const CWorkerThreads&) = delete;
    CWorkerThreads& operator=(const CWorkerThreads&) = delete;

    void Start(std::function<void()> work);
    // Waits for every running worker.
    void JoinAll();
    // Workers not yet joined (running or ended since the last Start).
    int Pending() const { return int(workers_.size()); }

private:
    struct Worker {
        std::atomic<bool> done{false};
        std::thread thread;
    };
    std::list<std::unique_ptr<Worker>> workers_;
};

}  // namespace pell
