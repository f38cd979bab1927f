#pragma once
// The options of the scanner backend: one table row per option (name, texts, type,
// unit, constraint and what a change alters), values kept as SANE words, and the
// option values mapped to scan settings through small name tables.
//
// Strings are SANE's own: the standard option names and the standard texts of
// saneopts.h where SANE has them. Descriptors and their constraint lists stay valid
// as long as the table.

#include "capture/sane/ScanSettings.h"

#include <sane/sane.h>

#include <string>
#include <vector>

namespace pell {

enum class SaneOption : int {
    Count,
    StandardGroup,
    Mode,
    Resolution,
    CameraFormat,
    CameraSize,
    Source,
    Preview,
    FeederTimeout,
    GeometryGroup,
    TopLeftX,
    TopLeftY,
    BottomRightX,
    BottomRightY,
    EnhancementGroup,
    AutoCrop,
    TextUpright,
    ScanMode,
    Denoise,
    Brightness,
    Exposure,
    AutoExposure,
    Total,
};

// The texts of the mode and source values, in the order of their enums.
const std::vector<std::string>& ScanColourNames();
const std::vector<std::string>& ScanSourceNames();
// The scan-mode value that selects no scan mode.
inline constexpr const char* kNoScanModeName = "None";

class CSaneOptionTable {
public:
    CSaneOptionTable(const ScanLimits& limits, const ScanSettings& initial);
    CSaneOptionTable(const CSaneOptionTable&) = delete;
    CSaneOptionTable& operator=(const CSaneOptionTable&) = delete;

    int Count() const { return int(SaneOption::Total); }
    // Null outside the table.
    const SANE_Option_Descriptor* Descriptor(int index) const;

    // sane_control_option: SANE_ACTION_GET_VALUE, SET_VALUE (the value is written
    // back as set, rounded into its constraint) and SET_AUTO. `info` may be null.
    SANE_Status Control(int index, SANE_Action action, void* value, SANE_Int* info);

    ScanSettings Settings() const;

private:
    struct StringList {
        std::vector<std::string> texts;
        std::vector<SANE_String_Const> pointers;  // texts, then null
    };

    void SetActivity();
    SANE_Status SetValue(SaneOption option, void* value, SANE_Int* info);
    SANE_Word Word(SaneOption option) const { return words_[size_t(option)]; }
    const StringList* List(SaneOption option) const;
    const std::vector<std::string>* Strings(SaneOption option) const;
    const CameraFormat& Format() const { return limits_.formats[size_t(Word(SaneOption::CameraFormat))]; }
    const CameraSize& Size() const { return Format().sizes[size_t(Word(SaneOption::CameraSize))]; }
    // The size list of the chosen compression, and the scan area's ranges for the
    // chosen size: an area that reached the frame's edge keeps reaching it, the rest
    // is clamped into the new frame.
    void ShowCameraSize();

    ScanLimits limits_;
    std::vector<SANE_Option_Descriptor> descriptors_;
    std::vector<SANE_Word> words_;  // string options hold the index into their list
    std::vector<SANE_Word> dpiWords_;  // count, then the DPI list
    SANE_Range geometryX_{}, geometryY_{}, feederTimeout_{}, brightness_{}, exposure_{};
    StringList colours_, sources_, scanModes_, formats_;
    std::vector<StringList> sizes_;  // the size names of each compression
};

}  // namespace pell
