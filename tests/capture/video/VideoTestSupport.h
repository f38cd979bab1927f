/*
 * The test doubles here sit on the engine's outer interfaces. Code under test pushes events,
 * frames and sound requests in through the overridden methods, which store them under a mutex, and
 * the test thread reads copies out or blocks on a condition variable until enough has arrived. The
 * maker list hands out devices that all write to one MakerCalls, so that object has to outlive
 * both the list and the devices. Waits compare running totals, so a test that wants something new
 * first reads the present count and then waits for more.
 */
#pragma once
// Fixtures shared by the capture engine tests: a program folder with its own
// cfg/Dev.xml, a recorder of engine events, a frame sink that keeps what it saw,
// and a maker's library that records the calls made on its device objects.

#include "capture/video/IVideo.h"
#include "capture/video/MakerDevice.h"
#include "platform/sound/SoundPlayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace pell::test {

// Owns a fresh directory under /tmp and deletes it with all its contents on destruction, so it has
// to outlive whatever still reads from the folder.
class TempProgramFolder {
public:
    explicit TempProgramFolder(const std::string& devXml = {})
    {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/pell_video_XXXXXX";
        path_ = std::filesystem::path(mkdtemp(pattern));
        std::filesystem::create_directories(path_ / "cfg");
        // An empty text leaves cfg without a Dev.xml, so a test can also start from a folder that
        // lacks the file.
        if (!devXml.empty())
            WriteDevXml(devXml);
    }
    ~TempProgramFolder()
    {
        // With an error_code, remove_all reports a filesystem error instead of throwing it, which
        // in a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // The temporary stream is closed at the end of the statement, so the text is on file when this
    // returns. An earlier Dev.xml is overwritten.
    void WriteDevXml(const std::string& text) const { std::ofstream(path_ / "cfg/Dev.xml") << text; }
    // Ends with "/", as CAppContext wants it.
    std::string Folder() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// A Dev.xml with one entry per (vid, pid, still pin, preview w, h, videoType, MODE).
struct DevXmlEntry {
    std::string vid, pid;
    // The -1 defaults are written out like any other number, so an entry that leaves them alone
    // gets a videoType and a MODE of -1, not missing elements.
    int stillPin = 0, width = 0, height = 0, videoType = -1, mode = -1;
};
// Joins the strings without XML escaping, so vid and pid must not hold markup characters. An empty
// list gives a DevConfig element without entries.
inline std::string MakeDevXml(const std::vector<DevXmlEntry>& entries)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DevConfig>\n";
    for (const DevXmlEntry& e : entries) {
        xml += "<Dev>\n<VID>" + e.vid + "</VID>\n<PID>" + e.pid + "</PID>\n";
        xml += "<SupperStillPin width=\"" + std::to_string(e.width) + "\" height=\"" + std::to_string(e.height) +
               "\">" + std::to_string(e.stillPin) + "</SupperStillPin>\n";
        xml += "<videoType>" + std::to_string(e.videoType) + "</videoType>\n<MODE>" + std::to_string(e.mode) +
               "</MODE>\n</Dev>\n";
    }
    return xml + "</DevConfig>\n";
}

class EventRecorder : public IEventListener {
public:
    int OnEvent(int eventId, void* param1, void* param2) override
    {
        std::lock_guard lock(mutex_);
        events_.push_back(eventId);
        // The cast from void is right only if the sender passed exactly an IVideo pointer; a
        // pointer to another class of the same object could carry a different address.
        source_ = static_cast<IVideo*>(param1);
        // A stop without a reason, or one whose device was not lost, is kept as an event but adds
        // no name to lost_.
        if (eventId == VIDEO_EVENT_STOPPED && StopReason(param2) && StopReason(param2)->deviceLost)
            lost_.push_back(StopReason(param2)->displayName);
        if (eventId == VIDEO_EVENT_STILL) {
            const auto* still = static_cast<const StillFrame*>(param2);
            StillSeen s{still->pixels != nullptr, still->width, still->height, still->bitsPerPixel, {}};
            // Copied during the call, so the record does not depend on the sender's buffer
            // afterwards. The size assumes 24 bits per pixel and rows padded to 4 bytes: a width
            // of 642 gives (15408 + 31) / 32 * 4 = 1928 bytes for 1926 bytes of pixels.
            if (still->pixels)
                s.pixels.assign(still->pixels, still->pixels + size_t((still->width * 24 + 31) / 32 * 4) * still->height);
            stills_.push_back(std::move(s));
        }
        // Wakes every waiter whatever the event was, because WaitFor and WaitForLoss wait for
        // different things and each tests its own condition again.
        changed_.notify_all();
        return 1;
    }
    struct StillSeen {
        bool hasPixels;
        int width, height, bitsPerPixel;
        std::vector<uint8_t> pixels;
    };
    std::vector<int> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<StillSeen> Stills() const
    {
        std::lock_guard lock(mutex_);
        return stills_;
    }
    int Count(int eventId) const
    {
        std::lock_guard lock(mutex_);
        return int(std::count(events_.begin(), events_.end(), eventId));
    }
    // The display names of the cameras reported lost, in order.
    std::vector<std::string> Lost() const
    {
        std::lock_guard lock(mutex_);
        return lost_;
    }
    // Returns at once if a loss is already on record, since the condition is tested before
    // sleeping; false on timeout.
    bool WaitForLoss(std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return !lost_.empty(); });
    }
    // The sender of the latest event, or null before the first one. Clear leaves it as it is.
    IVideo* Source() const
    {
        std::lock_guard lock(mutex_);
        return source_;
    }
    // Waits until `eventId` was seen `times` times in all; false on timeout.
    bool WaitFor(int eventId, int times = 1, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return std::count(events_.begin(), events_.end(), eventId) >= times;
        });
    }
    // After this, Count and WaitFor see only later events, so a test can wait for one more event
    // of a kind it has already had.
    void Clear()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
        stills_.clear();
        lost_.clear();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<int> events_;
    std::vector<StillSeen> stills_;
    std::vector<std::string> lost_;
    IVideo* source_ = nullptr;
};

// Keeps the pixels of the latest frame only, but counts every frame, so a slow test can skip
// pictures without losing count.
class FrameSink : public IPutImage {
public:
    int PutImage(const uint8_t* pixels, int width, int height, int byteCount) override
    {
        std::lock_guard lock(mutex_);
        ++frames_;
        width_ = width;
        height_ = height;
        byteCount_ = byteCount;
        last_.assign(pixels, pixels + byteCount);
        changed_.notify_all();
        return 1;
    }
    // `count` is a total since construction, not a number of further frames. To see the effect of
    // a change, read Frames() and wait for that number plus some.
    bool WaitFrames(int count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return frames_ >= count; });
    }
    int Frames() const
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // Size and pixels are read under one lock, so they belong to the same frame. Before the first
    // frame the numbers are 0 and the vector is empty.
    std::vector<uint8_t> Last(int& width, int& height, int& byteCount) const
    {
        std::lock_guard lock(mutex_);
        width = width_;
        height = height_;
        byteCount = byteCount_;
        return last_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    int frames_ = 0;
    int width_ = 0, height_ = 0, byteCount_ = 0;
    std::vector<uint8_t> last_;
};

class SilentSoundPlayer : public ISoundPlayer {
public:
    void PlayFileAsync(const std::string& path) override
    {
        std::lock_guard lock(mutex_);
        played.push_back(path);
        if (failing)
            throw std::runtime_error("no sound device");
    }
    // Throws out of every sound after recording it.
    std::atomic<bool> failing{false};
    std::vector<std::string> Played()
    {
        std::lock_guard lock(mutex_);
        return played;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> played;
};

// Records every call on its device objects; answers with the configured results.
struct MakerCalls {
    // The list and its devices take this for their writes. The fields are public, so a test that
    // reads them while the engine runs has to lock it too.
    std::mutex mutex;
    std::vector<std::string> created;  // display names
    // Each entry holds the six arguments of one call in their order: l, t, r, b, w, h.
    std::vector<std::vector<int>> meteringWindows;
    std::vector<std::pair<std::string, int>> holds;  // ("hold"/"confirm", flag)
    int detectCount = 0;
    int released = 0;
    int holdResult = 1;
    int confirmResult = 1;
    std::string calibration = "254.5;254.5;2592;1944";
};

class RecordingMakerDevice : public IMakerDevice {
public:
    explicit RecordingMakerDevice(MakerCalls& calls) : calls_(calls) {}
    ~RecordingMakerDevice() override
    {
        std::lock_guard lock(calls_.mutex);
        ++calls_.released;
    }
    // Reads the text without the lock, so a test sets it before the engine can ask a device for
    // it.
    std::string GetCalibrationText() override { return calls_.calibration; }
    int SetMeteringWindow(int l, int t, int r, int b, int w, int h) override
    {
        std::lock_guard lock(calls_.mutex);
        calls_.meteringWindows.push_back({l, t, r, b, w, h});
        return 1;
    }
    int HoldExposure(int hold) override
    {
        std::lock_guard lock(calls_.mutex);
        calls_.holds.emplace_back("hold", hold);
        return calls_.holdResult;
    }
    int ConfirmExposureHold(int hold) override
    {
        std::lock_guard lock(calls_.mutex);
        calls_.holds.emplace_back("confirm", hold);
        return calls_.confirmResult;
    }
    int QueryState() override { return 7; }

private:
    MakerCalls& calls_;
};

class RecordingMakerList : public IMakerDeviceList {
public:
    explicit RecordingMakerList(MakerCalls& calls) : calls_(calls) {}
    int DetectDevice() override
    {
        std::lock_guard lock(calls_.mutex);
        ++calls_.detectCount;
        return 1;
    }
    // Each call makes a new device and passes it to the caller, even for a name seen before, so
    // `created` can hold duplicates. The other two strings are ignored.
    std::unique_ptr<IMakerDevice> CreateDevice(const std::string& displayName, const std::string&,
                                               const std::string&) override
    {
        std::lock_guard lock(calls_.mutex);
        calls_.created.push_back(displayName);
        return std::make_unique<RecordingMakerDevice>(calls_);
    }

private:
    MakerCalls& calls_;
};

}  // namespace pell::test

#include "platform/v4l2/VideoNodeDirectory.h"

namespace pell::test {

// A fixed list of nodes, for cameras that exist only in an emulator.
class FixedNodeDirectory : public IVideoNodeDirectory {
public:
    std::vector<VideoNode> ListNodes() const override
    {
        std::lock_guard lock(mutex_);
        return nodes_;
    }
    // Replaces the whole list; the next ListNodes returns the new one, which is how a camera
    // appears or goes away.
    void Set(std::vector<VideoNode> nodes)
    {
        std::lock_guard lock(mutex_);
        nodes_ = std::move(nodes);
    }

private:
    mutable std::mutex mutex_;
    std::vector<VideoNode> nodes_;
};

}  // namespace pell::test
