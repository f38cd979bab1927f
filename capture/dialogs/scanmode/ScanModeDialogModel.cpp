/*
 * Derives the state of the switch boxes from the selected scan mode and writes clicks straight
 * into the borrowed mode list. Select and Click both end in Show, which rebuilds every box from
 * the mode, so the box states are not edited on their own.
 */
#include "capture/dialogs/scanmode/ScanModeDialogModel.h"

namespace pell {

namespace {

// Returns a reference so that Show can read and Click can write through the same mapping.
bool& Flag(CaptureMode& mode, ScanModeSwitch which)
{
    switch (which) {
    case kSwitchDetectColour:
        return mode.DetectClr;
    case kSwitchBrightBalance:
        return mode.BrightBalance;
    case kSwitchBackClean:
        return mode.BackClean;
    case kSwitchText:
        return mode.Text;
    default:
        return mode.Denoice;
    }
}

}  // namespace

CScanModeDialogModel::CScanModeDialogModel(std::vector<CaptureMode>& modes, int captureModeIndex) : modes_(modes)
{
    if (captureModeIndex < 0 || captureModeIndex >= int(modes_.size()))
        return;
    for (const CaptureMode& m : modes_)
        names_.push_back(m.ModeName);
    Select(captureModeIndex);
}

void CScanModeDialogModel::Select(int index)
{
    // When the constructor returned early names_ is empty, so every index is refused here and
    // selected_ stays -1.
    if (index < 0 || index >= int(names_.size()))
        return;
    selected_ = index;
    Show();
}

void CScanModeDialogModel::Show()
{
    CaptureMode& mode = modes_[size_t(selected_)];
    for (int i = 0; i < kScanModeSwitchCount; ++i)
        switches_[size_t(i)] = {Flag(mode, ScanModeSwitch(i)), false};
    const bool documentMode = selected_ == 1 || selected_ == 2;
    const bool automaticMode = selected_ == 3;
    switches_[kSwitchDetectColour].enabled = automaticMode;
    // At index 3 with DetectClr true only the colour detection box is enabled; once that is
    // cleared, all five are.
    const bool othersEnabled = documentMode || (automaticMode && !mode.DetectClr);
    for (int i = kSwitchBrightBalance; i < kScanModeSwitchCount; ++i)
        switches_[size_t(i)].enabled = othersEnabled;
}

void CScanModeDialogModel::Click(ScanModeSwitch which, bool checked)
{
    if (selected_ < 0 || which < 0 || which >= kScanModeSwitchCount || !switches_[size_t(which)].enabled)
        return;
    Flag(modes_[size_t(selected_)], which) = checked;
    // Clicking colour detection changes which other boxes are enabled, so all of them are rebuilt.
    Show();
}

}  // namespace pell
