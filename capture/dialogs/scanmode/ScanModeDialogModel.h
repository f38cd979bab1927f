#pragma once
// The scan-mode dialog without widgets: the list of scan modes and the five
// enhancement switches of the selected one, edited in place in the process-wide
// list (it is written to cfg/captureMode.xml at exit). The dialog does not change
// which scan mode is in use.
//
// Which switches may change: the first mode (the picture as taken) has none; the
// second and third (documents) have all but colour detection; the fourth (automatic)
// has colour detection, and the other four only while colour detection is off.
// Modes after those are fixed. The same rule holds when the dialog opens and when
// another mode is selected.

#include "capture/app/CaptureMode.h"

#include <array>
#include <string>
#include <vector>

namespace pell {

enum ScanModeSwitch : int {
    kSwitchDetectColour = 0,  // box 1155, DetectClr
    kSwitchBrightBalance,     // box 1017, BrightBalance
    kSwitchBackClean,         // box 1121, BackClean
    kSwitchText,              // box 1122, Text
    kSwitchDenoise,           // box 1154, Denoice
    kScanModeSwitchCount,
};

// Control ids of the five boxes, in ScanModeSwitch order.
inline constexpr std::array<int, kScanModeSwitchCount> kScanModeSwitchIds = {1155, 1017, 1121, 1122, 1154};

struct ScanModeSwitchState {
    bool checked = false;
    bool enabled = false;
    bool operator==(const ScanModeSwitchState&) const = default;
};

class CScanModeDialogModel {
public:
    // `modes` is borrowed and edited in place. With `captureModeIndex` outside the
    // list nothing is listed and every box stays cleared and disabled.
    CScanModeDialogModel(std::vector<CaptureMode>& modes, int captureModeIndex);

    // The names shown in the list (empty when nothing is listed).
    const std::vector<std::string>& Names() const { return names_; }
    int Selected() const { return selected_; }
    const std::array<ScanModeSwitchState, kScanModeSwitchCount>& Switches() const { return switches_; }

    // Another mode becomes the one edited.
    void Select(int index);
    // A box was clicked: its switch of the selected mode becomes `checked`.
    void Click(ScanModeSwitch which, bool checked);

private:
    void Show();

    std::vector<CaptureMode>& modes_;
    std::vector<std::string> names_;
    int selected_ = -1;
    std::array<ScanModeSwitchState, kScanModeSwitchCount> switches_{};
};

}  // namespace pell
