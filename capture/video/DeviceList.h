#pragma once
// The camera capability table of cfg/Dev.xml: what the program knows about each
// camera model (still-pin use with its preview size, preview compression, model
// family). Entries are matched against a device's display name, which carries the
// USB ids as "vid_xxxx&pid_yyyy".
//
// The table starts with one built-in entry (VID "any", PID empty); the first Dev
// element of the file replaces the whole list. The file is only read, never written.
//
// Cameras no Dev element names are covered by the file's UnlistedCamera element
// (ours, beside the Dev elements): its MODE gates their properties as a Dev
// entry's MODE does, and PanTiltZoom 1 lets pan, tilt and zoom through where the
// camera has them. Without that element such cameras get no properties.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pell {

struct DevEntry {
    int SupperStillPin = 0;  // non-zero: the model has a usable still size
    int width = -1;          // preview size of a still-pin model
    int height = -1;
    int videoType = -1;  // 1: the preview runs as MJPG, else YUY2
    int MODE = -1;       // model family: 2 also allows pan, tilt and zoom; -1 none
    std::string VID = "vid";
    std::string PID = "pid";
};

// What the model of a camera allows of the engine's properties.
struct PropertyGate {
    bool properties = false;   // every property needs this (MODE >= 0)
    bool panTiltZoom = false;  // pan, tilt and zoom need this too
};

class CDeviceList {
public:
    // Loads ProgramFolder + "cfg/Dev.xml" (`programFolder` ends with "/").
    explicit CDeviceList(std::string programFolder);
    virtual ~CDeviceList() = default;

    // MODE of the matching entry, -1 when none.
    virtual int GetMode(std::string_view displayName) const;
    // SupperStillPin of the matching entry, 0 when none.
    virtual int GetStillPin(std::string_view displayName) const;
    // A still-pin entry's preview size into width/height (untouched otherwise);
    // 1 exactly when both are then above 0.
    virtual int GetPinPreviewSize(std::string_view displayName, int& width, int& height) const;
    // videoType of the matching entry, -1 when none.
    virtual int GetVideoType(std::string_view displayName) const;
    // 1 when an entry's VID and PID both occur in the name, or any entry has the VID "vid".
    virtual int IsKnownDevice(std::string_view displayName) const;
    // Reads cfg/Dev.xml; a missing or broken file keeps the current list. Always 1.
    virtual int Load();

    const std::vector<DevEntry>& Entries() const { return entries_; }
    // The gate of the matching entry, or of the unlisted-camera entry.
    PropertyGate GateFor(std::string_view displayName) const;
    // The first entry (in list order) whose VID is not "vid" and whose VID and PID
    // both occur in the name (case-sensitive); null when none.
    const DevEntry* Match(std::string_view displayName) const;

private:
    struct UnlistedCamera {
        int MODE = 0;
        int panTiltZoom = 1;
    };

    std::string file_;
    std::vector<DevEntry> entries_;
    std::optional<UnlistedCamera> unlisted_;
};

}  // namespace pell
