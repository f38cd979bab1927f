#pragma once
// Events between the parts of the capture program. A sender keeps an ordered list
// of listeners and calls each one synchronously on the sender's own thread.
//
// Event identifiers by sender: 10000–10005 capture engine, 20000–20005 image control,
// 40001 document-area tracker, 40002 crop frame. The two parameters are untyped;
// each event defines what they point to, valid for the duration of the call only.

#include "capture/app/BorrowedList.h"

namespace pell {

class IEventListener {
public:
    virtual ~IEventListener() = default;
    virtual int OnEvent(int eventId, void* param1, void* param2) = 0;
};

// The listener list of one sender. Listeners are borrowed, never owned. Adding and
// removing may happen on another thread than firing; a listener removed while an
// event is being delivered may still receive that one event.
class CEventSource {
public:
    // 0 when the listener is null or already registered, else 1.
    int AddListener(IEventListener* listener) { return listeners_.Add(listener); }
    // 0 when the listener was not registered, else 1.
    int RemoveListener(IEventListener* listener) { return listeners_.Remove(listener); }
    // Forgets every listener.
    void RemoveAll() { listeners_.Clear(); }
    // Calls every listener in registration order; returns the last listener's result
    // (0 when there is none).
    int Fire(int eventId, void* param1 = nullptr, void* param2 = nullptr) const
    {
        int result = 0;
        for (IEventListener* l : listeners_.Snapshot())
            result = l->OnEvent(eventId, param1, param2);
        return result;
    }

private:
    CBorrowedList<IEventListener> listeners_;
};

}  // namespace pell
