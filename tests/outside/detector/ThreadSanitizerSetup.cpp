// Under ThreadSanitizer OpenCV runs its work on the calling thread: its own worker
// pool is built without instrumentation, so the sanitizer cannot see how the pool
// hands work over and reports every such hand-over as a race.

#include <opencv2/core/utility.hpp>

#if defined(__SANITIZE_THREAD__)
namespace {
const bool kOpenCvOnCallingThread = (cv::setNumThreads(0), true);
}  // namespace
#endif
