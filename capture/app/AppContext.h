#pragma once
// The process-wide application context of the capture program: working settings
// (cfg/lastSetting.xml), product configuration (cfg/config.xml), user configuration
// (cfg/UserInfoConfig.xml), the scan-mode list (cfg/captureMode.xml), the program
// folder and the run-time state the parts of the program share.
//
// Fields are read and written in place by every part, at the moment of use; there is
// no change notification. The stored groups are read once at construction and the
// working settings and scan modes are written once, when the context is destroyed.
// Readers never report errors and construction never fails.

#include "capture/app/CaptureMode.h"
#include "capture/app/Geometry.h"

#include "platform/xml/SettingsWriteTarget.h"

#include <string>
#include <vector>

namespace pell {

class CAppContext {
public:
    // Builds the context for the running program's folder.
    CAppContext();
    // Builds the context for the given program folder (must end with "/"); used by
    // tests and by tools that work on an installation folder.
    explicit CAppContext(std::string programFolder);
    // Writes cfg/lastSetting.xml, then cfg/captureMode.xml, unless SaveOnExit was
    // cleared.
    ~CAppContext();
    CAppContext(const CAppContext&) = delete;
    CAppContext& operator=(const CAppContext&) = delete;

    // --- Working settings (cfg/lastSetting.xml) ---
    int Width = 2592;
    int Height = 1944;
    int DPI = 200;
    int ResolutionShowMode = 0;
    int VideoType = 1;
    int FileType = 1;
    int ColorType = 0;
    std::string FilePath;
    int NameType = 0;
    std::string CusName = "IMG";
    int AdjustSkew = 1;
    int AutoFrame = 0;
    int CompressRatio = 20;
    int WindowSate = 0;
    int RotateMode = 0;
    int CROPAREA = 0;
    IntRect CropAreaRect{10, 10, 100, 100};
    int Denoise = 0;
    int Language = 0;
    int Combine = 0;
    int cameraTwoPosX = 0;
    int cameraTwoPosY = 0;
    int openCameraTwo = 0;
    int openCameraTwoCusPos = 0;
    int AutoTextInc = 0;
    int AtuoBgDec = 0;
    int BrightnessBalance = 0;
    int AdjustImageOnBegining = 0;
    int CaptureModeIndex = -1;
    int TextRotate = 0;
    int AdjustSkewText = 0;
    int Brightness = -100;
    int Contrast = -100;
    int Hue = -100;
    int Saturation = -100;
    int Sharpness = -100;
    int Gamma = -100;

    // --- Product configuration (cfg/config.xml) ---
    std::string ApplicationTitle = "Capdesk";
    int SupportDPI = 1;
    int SupportCameraTwo = 0;
    int SupportBarCode = 0;
    int SupportShowRect = 0;
    int SupportPNGGIF = 0;
    int SupportPDF = 0;
    int SupportActvieAE = 0;
    int SupportFreezeEW = 0;
    int SupportGray = 1;
    std::string CradixPath;
    std::string PellView;
    std::string PellPrint;
    std::string IMAGEBAT;

    // --- User configuration (cfg/UserInfoConfig.xml) ---
    std::vector<int> DPIList{100, 150, 200, 300};
    float CusDevDPI = 0.0f;
    int CusDevDPIWidth = 0;
    int CusDevDPIHeight = 0;
    int CombinePos = 1;
    int CombineState = 2;
    int CusResolutionEnabled = 0;
    std::vector<IntSize> CusResolutions;

    // --- Scan modes (cfg/captureMode.xml) ---
    std::vector<CaptureMode> CaptureModes;
    std::string CaptureModeFile;

    // --- Locations and run-time state (never stored) ---
    // Cleared by programs that must leave the operator's settings files as they are.
    bool SaveOnExit = true;
    std::string ProgramFolder;  // ends with "/"
    std::vector<std::string> SessionFiles;
    int MultiCrop = 0;
    int FileSigning = 0;
    int OcrEnabled = 0;
    int PdfCollect = 0;
    IntRect CropRect;
    IntRect CropFrameRect;
    int CombineOffsetX = 0;
    int CombineOffsetY = 0;

    // The current scan mode, or null when CaptureModeIndex does not select one.
    const CaptureMode* CurrentCaptureMode() const;

    // --- Readers and writers, called in the construction order; the file formats
    // live in capture/settings ---
    // Title, feature switches and sibling paths before cfg/config.xml is read.
    void SetProductConfigDefaults();
    // 1 when cfg/config.xml was loaded (with or without its root), else 0.
    int ReadProductConfig();
    // Every stored working setting back to its default (CaptureModeIndex untouched).
    void ResetWorkingSettings();
    // 1 when cfg/lastSetting.xml was opened and its root found, else 0.
    int LoadWorkingSettings();
    // Writes cfg/lastSetting.xml; 1 when the file was replaced, else 0 (old file kept).
    // A file there that cannot be read is kept and "lastSetting.xml.new" written
    // instead; `where` (when given) says which.
    int SaveWorkingSettings(SettingsTarget* where = nullptr) const;
    void SetUserConfigDefaults();
    // Always 1.
    int ReadUserConfig();
    // Replaces the list by the file's modes; a file that cannot be loaded keeps the
    // current list. 1 when the list is not empty.
    int ReadCaptureModes(const std::string& file);
    // 1 when the file was written, else 0 (old file kept). An unreadable file is kept
    // and "<file>.new" written instead, as for the working settings.
    int WriteCaptureModes(const std::string& file, SettingsTarget* where = nullptr) const;

    // What saving the settings files did: files kept because they could not be read
    // (the session's settings are in "<file>.new" beside each), files not written.
    struct SettingsSaveReport {
        std::vector<std::string> kept;
        std::vector<std::string> failed;
    };
    // Writes cfg/lastSetting.xml and cfg/captureMode.xml now, as the destructor does
    // when SaveOnExit is set.
    SettingsSaveReport SaveSettingsFiles() const;

    // Path of a file in the program's cfg/ folder.
    std::string CfgFile(const char* name) const { return ProgramFolder + "/cfg/" + name; }

private:
    void Build();
};

}  // namespace pell
