#pragma once
// An ordered list of borrowed objects (frame sinks, listeners) without duplicates,
// changed from any thread while another thread walks it.
//
// Walking with ForEach marks each call in flight, and Remove and Clear wait until
// the calls into the objects they drop have returned on other threads: once Remove
// returns, the object may be destroyed. A call that removes its own object (or any
// object from inside a call on the same thread) does not wait for itself.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pell {

template <class T>
class CBorrowedList {
public:
    // 0 for null or an object already listed; else appended, 1.
    int Add(T* item)
    {
        std::lock_guard lock(mutex_);
        if (!item || std::find(items_.begin(), items_.end(), item) != items_.end())
            return 0;
        items_.push_back(item);
        return 1;
    }
    // 0 when the object was not listed; else removed once no other thread is
    // inside a call into it, 1.
    int Remove(T* item)
    {
        std::unique_lock lock(mutex_);
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return 0;
        items_.erase(it);
        WaitForCallsInto(lock, [item](const T* called) { return called == item; });
        return 1;
    }
    // Drops every object once no other thread is inside a call into one of them.
    void Clear()
    {
        std::unique_lock lock(mutex_);
        items_.clear();
        WaitForCallsInto(lock, [](const T*) { return true; });
    }
    // The object at a position now; null past the end.
    T* At(size_t index) const
    {
        std::lock_guard lock(mutex_);
        return index < items_.size() ? items_[index] : nullptr;
    }
    std::vector<T*> Snapshot() const
    {
        std::lock_guard lock(mutex_);
        return items_;
    }
    // Calls fn(object) for each listed object in order. The list is read afresh at
    // every step, so an object added or removed by a call takes effect at once; an
    // exception from fn ends the walk and reaches the caller.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        const std::thread::id self = std::this_thread::get_id();
        for (size_t next = 0;;) {
            T* item = nullptr;
            {
                std::lock_guard lock(mutex_);
                if (next >= items_.size())
                    return;
                item = items_[next];
                calls_.push_back({item, self});
            }
            const CallInFlight call{*this, item, self};
            fn(item);
            std::lock_guard lock(mutex_);
            auto it = std::find(items_.begin(), items_.end(), item);
            // A removed object's successor slid into its place.
            next = it == items_.end() ? next : size_t(it - items_.begin()) + 1;
        }
    }

private:
    struct Call {
        T* item;
        std::thread::id thread;
    };
    // Ends the mark of one call, however the call ends.
    struct CallInFlight {
        const CBorrowedList& list;
        T* item;
        std::thread::id thread;
        ~CallInFlight()
        {
            {
                std::lock_guard lock(list.mutex_);
                auto it = std::find_if(list.calls_.begin(), list.calls_.end(),
                                       [&](const Call& c) { return c.item == item && c.thread == thread; });
                if (it != list.calls_.end())
                    list.calls_.erase(it);
            }
            list.callEnded_.notify_all();
        }
    };

    template <class Matches>
    void WaitForCallsInto(std::unique_lock<std::mutex>& lock, Matches matches)
    {
        const std::thread::id self = std::this_thread::get_id();
        callEnded_.wait(lock, [&] {
            return std::none_of(calls_.begin(), calls_.end(),
                                [&](const Call& c) { return c.thread != self && matches(c.item); });
        });
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable callEnded_;
    std::vector<T*> items_;
    mutable std::vector<Call> calls_;
};

}  // namespace pell
