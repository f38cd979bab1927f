#pragma once
// Events between the parts of the capture program. A sender keeps an ordered list
// of listeners and calls each one synchronously on the sender's own thread.
//
// Event identifiers by sender: 10000–10005 capture engine, 20000–20005 image control,
// 40001 document-area tracker, 40002 crop frame. The two parameters are untyped;
// each event defines what they point to, valid for the duration of the call only.

#include <algorithm>
#include <mutex>
#include <vector>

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
    int AddListener(IEventListener* listener)
    {
        std::lock_guard lock(mutex_);
        if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            return 0;
        listeners_.push_back(listener);
        return 1;
    }
    // 0 when the listener was not registered, else 1.
    int RemoveListener(IEventListener* listener)
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(listeners_.begin(), listeners_.end(), listener);
        if (it == listeners_.end())
            return 0;
        listeners_.erase(it);
        return 1;
    }
    // Forgets every listener.
    void RemoveAll()
    {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    // Calls every listener in registration order; returns the last listener's result
    // (0 when there is none).
    int Fire(int eventId, void* param1 = nullptr, void* param2 = nullptr) const
    {
        std::vector<IEventListener*> copy;
        {
            std::lock_guard lock(mutex_);
            copy = listeners_;
        }
        int result = 0;
        for (IEventListener* l : copy)
            result = l->OnEvent(eventId, param1, param2);
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<IEventListener*> listeners_;
};

}  // namespace pell
