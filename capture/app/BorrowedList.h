#pragma once
// An ordered list of borrowed objects (frame sinks, listeners) without duplicates,
// changed from any thread while another thread walks it.
//
// Calls made through ForEach are tracked: Remove and Clear return only once no
// other thread is inside a call on an object they took out, so the owner may
// destroy the object as soon as they return. A call that removes objects from
// inside ForEach on the same thread does not wait for itself.

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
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
    // 0 when the object was not listed; else removed, 1 once no other thread is
    // calling it through ForEach.
    int Remove(T* item)
    {
        std::unique_lock lock(mutex_);
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return 0;
        items_.erase(it);
        WaitUntilIdle(lock, [item](T* busy) { return busy == item; });
        return 1;
    }
    // Empties the list, then waits for the calls other threads are making.
    void Clear()
    {
        std::unique_lock lock(mutex_);
        items_.clear();
        WaitUntilIdle(lock, [](T*) { return true; });
    }
    // The object at a position now; null past the end. Walking by position sees
    // additions and removals made meanwhile.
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
    // Calls `call(object)` for every object, walking by position (see At); an object
    // removed before its turn is not called.
    template <class Call>
    void ForEach(Call&& call)
    {
        for (size_t i = 0;; ++i) {
            T* item = nullptr;
            {
                std::lock_guard lock(mutex_);
                if (i >= items_.size())
                    return;
                item = items_[i];
                inFlight_.emplace_back(item, std::this_thread::get_id());
            }
            CallEnd end{*this, item};
            call(item);
        }
    }

private:
    // Ends the record of one call, also when the call throws.
    struct CallEnd {
        CBorrowedList& list;
        T* item;
        ~CallEnd()
        {
            {
                std::lock_guard lock(list.mutex_);
                const std::pair<T*, std::thread::id> record{item, std::this_thread::get_id()};
                auto it = std::find(list.inFlight_.begin(), list.inFlight_.end(), record);
                if (it != list.inFlight_.end())
                    list.inFlight_.erase(it);
            }
            list.idle_.notify_all();
        }
    };

    template <class Matches>
    void WaitUntilIdle(std::unique_lock<std::mutex>& lock, Matches matches)
    {
        const std::thread::id self = std::this_thread::get_id();
        idle_.wait(lock, [&] {
            return std::none_of(inFlight_.begin(), inFlight_.end(),
                                [&](const auto& r) { return r.second != self && matches(r.first); });
        });
    }

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<T*> items_;
    std::vector<std::pair<T*, std::thread::id>> inFlight_;
};

}  // namespace pell
