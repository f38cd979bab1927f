#pragma once
// Events between the parts of the capture program. A sender keeps an ordered list
// of listeners and calls each one synchronously on the sender's own thread.
//
// Event identifiers by sender: 10000–10005 capture engine, 20000–20005 image control,
// 40001 document-area tracker, 40002 crop frame. The two parameters are untyped;
// each event defines what they point to, valid for the duration of the call only.

#include "capture/app/BorrowedList.h"
#include "capture/app/Log.h"
#include "platform/fault/CatchAll.h"

#include <string>

namespace pell {

class IEventListener {
public:
    virtual ~IEventListener() = default;
    virtual int OnEvent(int eventId, void* param1, void* param2) = 0;
};

// The listener list of one sender. Listeners are borrowed, never owned. Adding and
// removing may happen on another thread than firing; removing waits until a delivery
// into that listener on another thread has returned, so the listener may be
// destroyed as soon as RemoveListener returns.
class CEventSource {
public:
    // 0 when the listener is null or already registered, else 1.
    int AddListener(IEventListener* listener) { return listeners_.Add(listener); }
    // 0 when the listener was not registered, else 1.
    int RemoveListener(IEventListener* listener) { return listeners_.Remove(listener); }
    // Forgets every listener.
    void RemoveAll() { listeners_.Clear(); }
    // Calls every listener in registration order; returns the last listener's result
    // (0 when there is none). A listener that throws loses that event (its result is
    // 0) and the throw is logged; the listeners after it still get the event, and
    // nothing reaches the sender.
    int Fire(int eventId, void* param1 = nullptr, void* param2 = nullptr) const noexcept
    {
        int result = 0;
        std::string failure;
        const bool listed = CatchAll(
            [&] {
                listeners_.ForEach([&](IEventListener* l) {
                    if (!CatchAll([&] { result = l->OnEvent(eventId, param1, param2); }, &failure)) {
                        result = 0;
                        LogListenerFailure(eventId, failure);
                    }
                });
            },
            &failure);
        if (!listed)
            LogListenerFailure(eventId, failure);
        return result;
    }

private:
    static void LogListenerFailure(int eventId, const std::string& failure) noexcept
    {
        CatchAll([&] { WriteLog("A listener of event " + std::to_string(eventId) + " failed: " + failure); });
    }

    CBorrowedList<IEventListener> listeners_;
};

}  // namespace pell
