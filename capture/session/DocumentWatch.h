#pragma once
// The document-area tracker fed with the engine's preview frames, as the burst
// capture uses it: the stable count of each cycle is kept, and a waiter learns when
// a document has lain still for the burst threshold.
//
// Frames come on the engine's streaming thread, tracker results on the tracker's
// thread; the waiter runs on the program's main thread.

#include "capture/app/EventListener.h"
#include "capture/burst/BurstRun.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/video/IVideo.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace pell {

class CDocumentWatch final : public IPutImage, public IEventListener {
public:
    CDocumentWatch(CAppContext& context, IVideo& video, IImageControl& image);
    ~CDocumentWatch() override;
    CDocumentWatch(const CDocumentWatch&) = delete;
    CDocumentWatch& operator=(const CDocumentWatch&) = delete;

    // Waits for a cycle whose stable count is `threshold` (`exact`: exactly that
    // count, which each still page reaches once; else at least it), reporting every
    // cycle's count to `progress`. false when `timeout` (zero: none) passed or
    // `stop` (asked a few times a second) said so first.
    bool WaitForStill(int threshold, bool exact, std::chrono::milliseconds timeout,
                      const std::function<void(int)>& progress, const std::function<bool()>& stop);

    // How many times a burst would have taken a page since the watch began: each page
    // laid down and left still counts once, also while nobody waits.
    long StillPages() const;

    int PutImage(const uint8_t* pixels, int width, int height, int byteCount) override;
    int OnEvent(int eventId, void* param1, void* param2) override;

private:
    IVideo& video_;
    CImageEffectAreaDetect tracker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    long cycles_ = 0;
    long stillPages_ = 0;
    int stableCount_ = 0;
};

}  // namespace pell
