#pragma once
// One burst capture run: a page is taken when the document-area tracker has seen it
// lie still for kBurstStableCount cycles in a row. The count only falls back below
// the threshold when the page moves, so each page is taken once: at exactly the
// threshold the picture is taken, above it the operator is asked to change the page.
// While paused nothing is taken; a stopped run reacts to nothing.
//
// Tracker results and saved files may arrive on any thread: the run guards itself.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pell {

// Stable tracker cycles after which a burst capture takes the page.
inline constexpr int kBurstStableCount = 12;

enum class BurstStatus {
    Detecting,    // the page has not lain still long enough yet
    Capturing,    // the picture is being taken
    ChangePaper,  // taken: the next page may be laid down
};

// The reaction to one tracker cycle.
struct BurstStep {
    int progress = 0;  // 0 … kBurstStableCount
    BurstStatus status = BurstStatus::Detecting;
    bool snap = false;  // take the picture now
    bool operator==(const BurstStep&) const = default;
};

// The reaction to a cycle with `stableCount` consecutive stable cycles.
BurstStep BurstStepFor(int stableCount);

// The number of pictures wanted as typed: a value above 999999 becomes "999999";
// anything else stays as typed.
std::string LimitedPictureCount(const std::string& typed);

enum class BurstState { Stopped, Running, Paused };

class CBurstRun {
public:
    // Running, with an empty list of files.
    void Start();
    // Running ↔ paused; nothing when stopped. The new state.
    BurstState TogglePause();
    // Stopped; the files collected so far are handed over and forgotten.
    std::vector<std::string> Stop();
    BurstState State() const;

    // The reaction to a tracker cycle; nothing while paused or stopped.
    std::optional<BurstStep> OnTrackerResult(int stableCount);
    // A page written during the run; the number of pages collected so far.
    int OnSaved(const std::string& path);
    int Count() const;
    std::vector<std::string> Files() const;

private:
    mutable std::mutex mutex_;
    BurstState state_ = BurstState::Stopped;
    std::vector<std::string> files_;
};

}  // namespace pell
