/*
 * Replaces OpenCV's parallel-loop backend with one that checks a per-thread counter. Scope objects
 * raise and lower the counter, and while it is above zero the thread runs a loop in a single call
 * instead of passing it to TBB.
 */
#include "platform/cvthreads/OpenCvThreads.h"

#include <opencv2/core.hpp>
#include <opencv2/core/parallel/backend/parallel_for.tbb.hpp>

#include <atomic>
#include <memory>

namespace pell {

namespace {

// A count rather than a flag, so that leaving an inner scope keeps the outer one in force.
thread_local int inlineDepth = 0;
std::atomic<bool> installed{false};

// OpenCV's TBB backend for every thread, except that a thread inside an inline
// scope runs all stripes of its loop itself.
class CThreadAwareBackend final : public cv::parallel::tbb::ParallelForBackend {
public:
    void parallel_for(int tasks, FN_parallel_for_body_cb_t body, void* data) override
    {
        if (inlineDepth > 0) {
            body(0, tasks, data);
            return;
        }
        cv::parallel::tbb::ParallelForBackend::parallel_for(tasks, body, data);
    }
    int getThreadNum() const override
    {
        return inlineDepth > 0 ? 0 : cv::parallel::tbb::ParallelForBackend::getThreadNum();
    }
    const char* getName() const override { return "tbb-thread-aware"; }
};

}  // namespace

void InstallOpenCvThreadPolicy()
{
    // exchange reads and sets in one step, so only one of several callers installs the backend.
    if (installed.exchange(true))
        return;
    cv::parallel::setParallelForBackend(std::make_shared<CThreadAwareBackend>());
}

bool OpenCvThreadPolicyInstalled()
{
    return installed.load();
}

CInlineOpenCvLoops::CInlineOpenCvLoops()
{
    ++inlineDepth;
}

CInlineOpenCvLoops::~CInlineOpenCvLoops()
{
    --inlineDepth;
}

bool CInlineOpenCvLoops::Active()
{
    return inlineDepth > 0;
}

}  // namespace pell
