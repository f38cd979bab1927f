#pragma once
// The controls of the two settings pages: id, kind, caption key of the UI text
// table and place, in page pixels (the page is 215 pixels wide, the width of the
// settings panel's page area). Pure data: the pages create one widget per entry.
//
// Ids are the pages' own; the two pages share some (1018, 1021, 1022, 1161), so a
// lookup always names its page.

#include "capture/app/Geometry.h"

#include <optional>
#include <span>
#include <string_view>

namespace pell {

enum class PageControlKind { Group, Label, Combo, Button, Check, Radio, Slider, ValueBox, Progress };

struct PageControl {
    int Id = 0;
    PageControlKind Kind = PageControlKind::Label;
    // The caption's key in the text table; for controls without a caption the key
    // of their label (their accessible name). Empty: none.
    std::string_view TextKey;
    WidgetRect Rect;
};

enum class SettingsPage { General, Advance };

namespace gen {
inline constexpr int DeviceLabel = 1072, DeviceCombo = 1024, SizeLabel = 1062, ResolutionCombo = 1026,
                     DpiCombo = 1059, ShowModeButton = 1022, ScanModeLabel = 1073, ScanModeCombo = 1028,
                     ScanModeButton = 1140, AutoCrop = 1027, FileTypeLabel = 1075, FileTypeCombo = 1013,
                     ColourLabel = 1078, ColourCombo = 1014, TurnUpright = 1161, BrightnessLabel = 1080,
                     BrightnessSlider = 1020, BrightnessValue = 1008, ExposureLabel = 1081, ExposureSlider = 1021,
                     ExposureValue = 1009, AutoExposure = 1048, DefaultButton = 1030, FixedExposureButton = 1095,
                     FocusButton = 1070, Progress = 1069, AdjustingLabel = 1151, BasicGroup = 1200,
                     SavingGroup = 1201, VideoGroup = 1202;
}  // namespace gen

namespace adv {
inline constexpr int Ocr = 1015, LanguageLabel = 1082, LanguageCombo = 1010, OpenFolderLabel = 1083,
                     OpenFolderButton = 1021, ImageSettingsButton = 1022, DeviceSettingsButton = 1023,
                     FrequencyLabel = 1085, FrequencyCombo = 1011, JpegLabel = 1155, JpegSlider = 1067,
                     JpegValue = 1156, HighLabel = 1157, LowLabel = 1158, Denoise = 1016, SingleCrop = 1107,
                     MultiCrop = 1108, TextEnhance = 1115, BackgroundFade = 1116, BrightnessBalance = 1017,
                     AutoFrame = 1018, TextDirection = 1161, SkewText = 1162, Signing = 1119, Verify = 1137,
                     Watermark = 1132, WatermarkButton = 1133, Batch = 1138, BatchButton = 1135,
                     SigningGroup = 1136, WatermarkGroup = 1124, BatchGroup = 1125, CropGroup = 1126,
                     OcrGroup = 1127, HardwareGroup = 1128;
}  // namespace adv

std::span<const PageControl> PageControls(SettingsPage page);
std::optional<PageControl> FindPageControl(SettingsPage page, int id);
// The height the page needs (its lowest control's bottom edge plus a margin).
int PageHeight(SettingsPage page);

// Where label 1062 goes while the resolution/DPI button is hidden: the device
// label's left edge and width, centred on the button's vertical position.
WidgetRect SizeLabelWithoutButton();

}  // namespace pell
