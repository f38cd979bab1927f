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

class CXmlDocument;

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

    // The stored groups below take their defaults when the context is built, from the
    // field table of each file (WorkingSettingsFile.cpp, ProductConfigFile.cpp) and the
    // defaults of the user configuration (UserConfigFile.cpp); none is kept here.

    // --- Working settings (cfg/lastSetting.xml) ---
    int Width{};
    int Height{};
    int DPI{};
    int ResolutionShowMode{};
    int VideoType{};
    int FileType{};
    int ColorType{};
    std::string FilePath;
    int NameType{};
    std::string CusName;
    int AdjustSkew{};
    int AutoFrame{};
    int CompressRatio{};
    int WindowSate{};
    int RotateMode{};
    int CROPAREA{};
    IntRect CropAreaRect;
    int Denoise{};
    int Language{};
    int Combine{};
    int cameraTwoPosX{};
    int cameraTwoPosY{};
    int openCameraTwo{};
    int openCameraTwoCusPos{};
    int AutoTextInc{};
    int AtuoBgDec{};
    int BrightnessBalance{};
    int AdjustImageOnBegining{};
    int CaptureModeIndex{};
    int TextRotate{};
    int AdjustSkewText{};
    int Brightness{};
    int Contrast{};
    int Hue{};
    int Saturation{};
    int Sharpness{};
    int Gamma{};

    // --- Product configuration (cfg/config.xml) ---
    std::string ApplicationTitle;
    int SupportDPI{};
    int SupportCameraTwo{};
    int SupportBarCode{};
    int SupportShowRect{};
    int SupportPNGGIF{};
    int SupportPDF{};
    int SupportActvieAE{};
    int SupportFreezeEW{};
    int SupportGray{};
    std::string CradixPath;
    std::string PellView;
    std::string PellPrint;
    std::string IMAGEBAT;

    // --- User configuration (cfg/UserInfoConfig.xml) ---
    std::vector<int> DPIList;
    float CusDevDPI{};
    int CusDevDPIWidth{};
    int CusDevDPIHeight{};
    int CombinePos{};
    int CombineState{};
    int CusResolutionEnabled{};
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
    // The readers' work on a document already parsed (the file's content).
    int ReadProductConfig(CXmlDocument& xml);
    // Every stored working setting back to its default (CaptureModeIndex untouched).
    void ResetWorkingSettings();
    // 1 when cfg/lastSetting.xml was opened and its root found, else 0.
    int LoadWorkingSettings();
    int LoadWorkingSettings(CXmlDocument& xml);
    // Writes cfg/lastSetting.xml; 1 when the file was replaced, else 0 (old file kept).
    // A file there that cannot be read is kept and "lastSetting.xml.new" written
    // instead; `where` (when given) says which.
    int SaveWorkingSettings(SettingsTarget* where = nullptr) const;
    // The content SaveWorkingSettings writes.
    std::string WorkingSettingsText() const;
    void SetUserConfigDefaults();
    // Always 1.
    int ReadUserConfig();
    int ReadUserConfig(CXmlDocument& xml);
    // Replaces the list by the file's modes; a file that cannot be loaded keeps the
    // current list. 1 when the list is not empty.
    int ReadCaptureModes(const std::string& file);
    int ReadCaptureModes(CXmlDocument& xml);
    // 1 when the file was written, else 0 (old file kept). An unreadable file is kept
    // and "<file>.new" written instead, as for the working settings.
    int WriteCaptureModes(const std::string& file, SettingsTarget* where = nullptr) const;
    // The content WriteCaptureModes writes.
    std::string CaptureModesText() const;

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
