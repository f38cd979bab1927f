#pragma once
// Control ids of the main window. Widgets carry them as their object name
// ("1032") and as the property "controlId", so tests and the layout code find a
// control by its id.

// CROP_EVENT_CHANGED, sent by the crop frame, comes with the frame's rules.
#include "capture/preview/CropFrameTracker.h"

namespace pell::ctl {

inline constexpr int Exit = 2;
inline constexpr int Burst = 3;
inline constexpr int Preview = 1001;
inline constexpr int ZoomSlider = 1002;
inline constexpr int ZoomOut = 1003;
inline constexpr int ZoomIn = 1004;
inline constexpr int RotateCounterClockwise = 1009;
inline constexpr int RotateClockwise = 1010;
inline constexpr int CropOff = 1011;
inline constexpr int CropOn = 1013;
inline constexpr int SettingsTab = 1017;
inline constexpr int FileList = 1031;
inline constexpr int Capture = 1032;
inline constexpr int HiddenGroup = 1033;
inline constexpr int PdfCapture = 1034;
inline constexpr int BwCapture = 1035;
inline constexpr int BarcodeCapture = 1036;
inline constexpr int StampCapture = 1037;
inline constexpr int FullWindow = 1041;
inline constexpr int PanelButton = 1095;
inline constexpr int PdfLabel = 1096;
inline constexpr int BwLabel = 1097;
inline constexpr int BarcodeLabel = 1098;
inline constexpr int StampLabel = 1099;
inline constexpr int CaptureLabel = 1100;
inline constexpr int BurstLabel = 1101;
inline constexpr int OpenFolder = 1102;
inline constexpr int IdDocCapture = 1103;
inline constexpr int IdDocLabel = 1104;
inline constexpr int ChooseFolder = 1105;
inline constexpr int IdCardRecognition = 1110;
inline constexpr int IdCardLabel = 1111;
inline constexpr int HScroll = 1149;
inline constexpr int VScroll = 1150;

}  // namespace pell::ctl
