#pragma once
// OpenCV shares the stripes of each parallel loop out over one process-wide pool
// of worker threads. Woken for the small per-frame work of the live picture (a
// resize every frame, a detection every 200 ms), its workers spend more time
// spinning between frames than working. Under the policy installed here a thread
// inside a CInlineOpenCvLoops scope runs its loops itself, and the pool is woken
// only by the work that profits from it (a capture's processing chain).

namespace pell {

// Puts the policy in place: call once from main(), before any OpenCV call and
// before other threads start. Without it the scopes below change nothing.
void InstallOpenCvThreadPolicy();
// True once the policy is in place.
bool OpenCvThreadPolicyInstalled();

// While it lives, OpenCV's parallel loops started on this thread run on this
// thread alone. Scopes nest.
class CInlineOpenCvLoops {
public:
    CInlineOpenCvLoops();
    ~CInlineOpenCvLoops();
    CInlineOpenCvLoops(const CInlineOpenCvLoops&) = delete;
    CInlineOpenCvLoops& operator=(const CInlineOpenCvLoops&) = delete;

    static bool Active();
};

}  // namespace pell
