#include "capture/burst/BurstRun.h"

#include <utility>

namespace pell {

BurstStep BurstStepFor(int stableCount)
{
    if (stableCount < kBurstStableCount)
        return {stableCount < 0 ? 0 : stableCount, BurstStatus::Detecting, false};
    if (stableCount == kBurstStableCount)
        return {kBurstStableCount, BurstStatus::Capturing, true};
    return {0, BurstStatus::ChangePaper, false};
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
