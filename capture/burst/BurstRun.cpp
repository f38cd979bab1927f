/*
 * Decides when a burst run takes a page and collects the files it wrote. Tracker counts go through
 * OnTrackerResult to BurstStepFor, but only while the run is active; saved paths gather in a list
 * until Stop hands them over. One mutex guards both state and list.
 */
#include "capture/burst/BurstRun.h"

#include <algorithm>
#include <utility>

namespace pell {

BurstStep BurstStepFor(int stableCount)
{
    // Count 11 gives progress 11 and no picture, 12 takes it, 13 gives progress 0 and asks for new
    // paper. Only an exact 12 snaps, so the caller has to report every cycle.
    if (stableCount < kBurstStableCount)
        return {stableCount < 0 ? 0 : stableCount, BurstStatus::Detecting, false};
    if (stableCount == kBurstStableCount)
        return {kBurstStableCount, BurstStatus::Capturing, true};
    return {0, BurstStatus::ChangePaper, false};
}

std::string LimitedPictureCount(const std::string& typed)
{
    constexpr long long kLargest = 999999;
    size_t digits = 0;
    while (digits < typed.size() && typed[digits] >= '0' && typed[digits] <= '9')
        ++digits;
    if (digits == 0 || digits != typed.size())
        return typed;
    // Leading zeros do not make a number larger.
    const size_t first = std::min(typed.find_first_not_of('0'), typed.size());
    // "0001000000" has seven digits after its zeros and becomes "999999", while "00012" stays as
    // typed. The length test runs first, so stoll never sees a number too long for it.
    if (typed.size() - first > 6 || (typed.size() - first == 6 && std::stoll(typed.substr(first)) > kLargest))
        return std::to_string(kLargest);
    return typed;
}

void CBurstRun::Start()
{
    std::lock_guard lock(mutex_);
    state_ = BurstState::Running;
    files_.clear();
}

BurstState CBurstRun::TogglePause()
{
    std::lock_guard lock(mutex_);
    if (state_ == BurstState::Running)
        state_ = BurstState::Paused;
    else if (state_ == BurstState::Paused)
        state_ = BurstState::Running;
    return state_;
}

std::vector<std::string> CBurstRun::Stop()
{
    std::lock_guard lock(mutex_);
    state_ = BurstState::Stopped;
    return std::exchange(files_, {});
}

BurstState CBurstRun::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<BurstStep> CBurstRun::OnTrackerResult(int stableCount)
{
    std::lock_guard lock(mutex_);
    if (state_ != BurstState::Running)
        return std::nullopt;
    return BurstStepFor(stableCount);
}

int CBurstRun::OnSaved(const std::string& path)
{
    std::lock_guard lock(mutex_);
    // The state is not checked, so a save that finishes after a pause is still counted.
    files_.push_back(path);
    return int(files_.size());
}

int CBurstRun::Count() const
{
    std::lock_guard lock(mutex_);
    return int(files_.size());
}

std::vector<std::string> CBurstRun::Files() const
{
    std::lock_guard lock(mutex_);
    return files_;
}

}  // namespace pell
