/*
 * Holds the fixed layout of the two settings pages as tables and answers questions about them: all
 * controls of a page, one control by id, the page height. Each entry gives id, kind, text key and
 * a rectangle of x, y, width and height in page coordinates, not relative to the group around it.
 * Positions are written out by hand, so a row put in the middle means moving everything below it.
 * Groups span x 4 to 211 and their contents 12 to 203. The resolution and DPI combo boxes share
 * one rectangle, so only one of them can be visible at a time.
 */
#include "capture/dialogs/settings/SettingsPageLayout.h"

#include <algorithm>

namespace pell {

namespace {

using K = PageControlKind;

// Controls without a caption of their own (lists, sliders, value boxes) carry the
// key of their label: it becomes their accessible name.
// Rows: labels and check boxes 20 high, combo boxes and buttons 24, 2–4 pixels apart.
constexpr PageControl kGeneral[] = {
    {gen::BasicGroup, K::Group, "scanModeStatic", {4, 4, 207, 200}},
    {gen::DeviceLabel, K::Label, "devStatic", {12, 24, 191, 20}},
    {gen::DeviceCombo, K::Combo, "devStatic", {12, 44, 191, 24}},
    {gen::SizeLabel, K::Label, "resolutionStatic", {12, 74, 95, 20}},
    {gen::ShowModeButton, K::Button, "resolutionButton", {110, 72, 93, 24}},
    {gen::ResolutionCombo, K::Combo, "resolutionStatic", {12, 98, 191, 24}},
    {gen::DpiCombo, K::Combo, "dpiString", {12, 98, 191, 24}},
    {gen::ScanModeLabel, K::Label, "captureImageMode", {12, 128, 95, 20}},
    {gen::ScanModeButton, K::Button, "scanModeButton", {110, 126, 93, 24}},
    {gen::ScanModeCombo, K::Combo, "captureImageMode", {12, 152, 191, 24}},
    {gen::AutoCrop, K::Check, "adjustskewCheckBox", {12, 180, 191, 20}},

    {gen::SavingGroup, K::Group, "saveImageStatic", {4, 208, 207, 104}},
    {gen::FileTypeLabel, K::Label, "fileTypeStatic", {12, 230, 88, 20}},
    {gen::FileTypeCombo, K::Combo, "fileTypeStatic", {102, 228, 101, 24}},
    {gen::ColourLabel, K::Label, "colorTypeStatic", {12, 258, 88, 20}},
    {gen::ColourCombo, K::Combo, "colorTypeStatic", {102, 256, 101, 24}},
    {gen::TurnUpright, K::Check, "turnUprightCheckBox", {12, 286, 191, 20}},

    {gen::VideoGroup, K::Group, "imageSetStatic", {4, 316, 207, 196}},
    {gen::BrightnessLabel, K::Label, "brightnessStatic", {12, 338, 70, 20}},
    {gen::BrightnessSlider, K::Slider, "brightnessStatic", {84, 338, 80, 20}},
    {gen::BrightnessValue, K::ValueBox, "brightnessStatic", {167, 336, 36, 24}},
    {gen::ExposureLabel, K::Label, "exposureStatic", {12, 366, 70, 20}},
    {gen::ExposureSlider, K::Slider, "exposureStatic", {84, 366, 80, 20}},
    {gen::ExposureValue, K::ValueBox, "exposureStatic", {167, 364, 36, 24}},
    {gen::AutoExposure, K::Check, "autoExporeStatic", {12, 392, 191, 20}},
    {gen::DefaultButton, K::Button, "defaultButton", {12, 416, 93, 24}},
    {gen::FocusButton, K::Button, "foucesButton", {110, 416, 93, 24}},
    {gen::FixedExposureButton, K::Button, "adjustVideoEffect", {12, 444, 191, 24}},
    {gen::Progress, K::Progress, "adjustingStatic", {12, 472, 191, 12}},
    {gen::AdjustingLabel, K::Label, "adjustingStatic", {12, 486, 191, 20}},
};

// The check boxes from Denoise down step by 22 pixels, 20 high with a gap of 2; SkewText is only
// 16 high and so ends at 478, clear of the group at 484. The high and low labels sit under the two
// ends of the JPEG slider, which runs from x 12 to 162. The last three groups repeat one pattern
// every 54 pixels: a frame 50 high, its check box 20 and its button 18 below the frame's top.
// JpegLabel has an empty text key.
constexpr PageControl kAdvance[] = {
    {adv::OcrGroup, K::Group, "ocrGroupStatic", {4, 4, 207, 100}},
    {adv::Ocr, K::Check, "openOCRCheckBox", {12, 24, 191, 20}},
    {adv::LanguageLabel, K::Label, "languageStatic", {12, 46, 191, 20}},
    {adv::LanguageCombo, K::Combo, "languageStatic", {12, 68, 191, 24}},
    {adv::OpenFolderLabel, K::Label, "openDirStatic", {12, 110, 191, 20}},
    {adv::OpenFolderButton, K::Button, "openDirButton", {12, 132, 191, 24}},

    {adv::HardwareGroup, K::Group, "devSetStatic", {4, 162, 207, 82}},
    {adv::ImageSettingsButton, K::Button, "imageSetButton", {12, 182, 93, 24}},
    {adv::DeviceSettingsButton, K::Button, "devSetButton", {110, 182, 93, 24}},
    {adv::FrequencyLabel, K::Label, "frequencyStatic", {12, 214, 95, 20}},
    {adv::FrequencyCombo, K::Combo, "frequencyStatic", {110, 212, 93, 24}},

    {adv::JpegLabel, K::Label, {}, {12, 264, 191, 20}},
    {adv::JpegSlider, K::Slider, "imageQuanlityStatic", {12, 286, 150, 22}},
    {adv::JpegValue, K::ValueBox, "imageQuanlityStatic", {166, 285, 37, 24}},
    {adv::HighLabel, K::Label, "highStatic", {12, 308, 70, 18}},
    {adv::LowLabel, K::Label, "lowStatic", {92, 308, 70, 18}},
    {adv::Denoise, K::Check, "denoiseCheckBox", {12, 330, 191, 20}},
    {adv::TextEnhance, K::Check, "AutoTextEnhance", {12, 352, 191, 20}},
    {adv::BackgroundFade, K::Check, "AutoBackgroundFade", {12, 374, 191, 20}},
    {adv::BrightnessBalance, K::Check, "brightnessBalanceCheckBox", {12, 396, 191, 20}},
    {adv::AutoFrame, K::Check, "checkAutoFrame", {12, 418, 191, 20}},
    {adv::TextDirection, K::Check, "textDirectionCheckBox", {12, 440, 191, 20}},
    {adv::SkewText, K::Check, "skewTextCheckBox", {12, 462, 191, 16}},

    {adv::CropGroup, K::Group, "AutoCutGroupBox", {4, 484, 207, 70}},
    {adv::SingleCrop, K::Radio, "SinglePicCut", {12, 504, 191, 20}},
    {adv::MultiCrop, K::Radio, "MultiplePicCut", {12, 526, 191, 20}},

    {adv::SigningGroup, K::Group, "checkFileStatic", {4, 558, 207, 50}},
    {adv::Signing, K::Check, "checkFileCheckBox", {12, 578, 66, 20}},
    {adv::Verify, K::Button, "checkFileButton", {80, 576, 123, 24}},
    {adv::WatermarkGroup, K::Group, "waterMarkStatic", {4, 612, 207, 50}},
    {adv::Watermark, K::Check, "waterMarkCheckBox", {12, 632, 66, 20}},
    {adv::WatermarkButton, K::Button, "waterMarkButton", {80, 630, 123, 24}},
    {adv::BatchGroup, K::Group, "imageBatStatic", {4, 666, 207, 50}},
    {adv::Batch, K::Check, "imageBatCheck", {12, 686, 66, 20}},
    {adv::BatchButton, K::Button, "imageBatButton", {80, 684, 123, 24}},
};

}  // namespace

// The span points into a constant table that lives as long as the program, so callers may keep it.
// Any page other than General gets the advanced table.
std::span<const PageControl> PageControls(SettingsPage page)
{
    if (page == SettingsPage::General)
        return kGeneral;
    return kAdvance;
}

// Searches the table from the top and returns a copy of the first entry with this id, so ids have
// to be unique within a page. An id that belongs to the other page gives nullopt.
std::optional<PageControl> FindPageControl(SettingsPage page, int id)
{
    for (const PageControl& c : PageControls(page))
        if (c.Id == id)
            return c;
    return std::nullopt;
}

int PageHeight(SettingsPage page)
{
    int bottom = 0;
    // The maximum is taken over all entries because the last one need not reach lowest: on the
    // general page the video group ends at 316 + 196 = 512, below the adjusting label at 506.
    for (const PageControl& c : PageControls(page))
        bottom = std::max(bottom, c.Rect.Bottom());
    // Adds the same 4-pixel margin that the first group has at the top, giving 516 for the general
    // page and 720 for the advanced one, whose batch group ends at 716.
    return bottom + 4;
}

// Widens the size label to the full row for when the button beside it is not shown. Left edge and
// width come from the device label, and the height stays its own.
WidgetRect SizeLabelWithoutButton()
{
    // The three lookups are dereferenced without a test, so these ids must stay in the general
    // table.
    const WidgetRect device = FindPageControl(SettingsPage::General, gen::DeviceLabel)->Rect;
    const WidgetRect button = FindPageControl(SettingsPage::General, gen::ShowModeButton)->Rect;
    const WidgetRect label = FindPageControl(SettingsPage::General, gen::SizeLabel)->Rect;
    // Centres the label on the button's row: 72 + (24 - 20) / 2 = 74, the label's usual y, so the
    // result is {12, 74, 191, 20} and only the width grows, from 95 to 191.
    return {device.X, button.Y + (button.H - label.H) / 2, device.W, label.H};
}

}  // namespace pell
