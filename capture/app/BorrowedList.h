#pragma once
// An ordered list of borrowed objects (frame sinks, listeners) without duplicates,
// changed from any thread while another thread walks it.

#include <algorithm>
#include <mutex>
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
    // 0 when the object was not listed; else removed, 1.
    int Remove(T* item)
    {
        std::lock_guard lock(mutex_);
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return 0;
        items_.erase(it);
        return 1;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        items_.clear();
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

private:
    mutable std::mutex mutex_;
    std::vector<T*> items_;
};

}  // namespace pell
