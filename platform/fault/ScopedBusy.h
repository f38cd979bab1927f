#pragma once
// A busy flag held for the length of one scope: an operation takes the flag when it
// starts, and the flag clears on every way out of the scope, exceptions included,
// so a failed operation never refuses the next one.

#include <atomic>

namespace pell {

class CScopedBusy {
public:
    // Takes `flag` when it is clear; Held() tells whether this scope got it.
    explicit CScopedBusy(std::atomic<bool>& flag) noexcept : flag_(flag), held_(!flag.exchange(true)) {}
    ~CScopedBusy()
    {
        if (held_)
            flag_.store(false);
    }
    CScopedBusy(const CScopedBusy&) = delete;
    CScopedBusy& operator=(const CScopedBusy&) = delete;

    bool Held() const noexcept { return held_; }

private:
    std::atomic<bool>& flag_;
    const bool held_;
};

}  // namespace pell
