#include "capture/app/AppContext.h"

#include "capture/app/AntGhazi.h"

namespace pell {

CAppContext::CAppContext() : CAppContext(CAntGhazi().GetModuleFolder() + "/") {}

CAppContext::CAppContext(std::string programFolder) : ProgramFolder(std::move(programFolder))
{
    Build();
}

CAppContext::~CAppContext()
{
    // Both writes replace their file atomically; a failure (even out of memory while
    // building the document) keeps the previous file and must not end the process.
    if (!SaveOnExit)
        return;
    try {
        SaveWorkingSettings();
        WriteCaptureModes(CaptureModeFile);
    } catch (...) {
    }
}

void CAppContext::Build()
{
    // 1. Locations and run-time state.
    CaptureModeFile = ProgramFolder + "/cfg/captureMode.xml";
    SessionFiles.clear();
    MultiCrop = FileSigning = OcrEnabled = PdfCollect = 0;
    CropRect = CropFrameRect = IntRect{};
    CombineOffsetX = CombineOffsetY = 0;
    CaptureModeIndex = -1;
    CaptureModes.clear();

    SetProductConfigDefaults();         // 2
    ReadProductConfig();                // 3
    ResetWorkingSettings();             // 4
    LoadWorkingSettings();              // 5 (checks values against step 3)
    SetUserConfigDefaults();            // 6
    ReadUserConfig();                   // 7
    ReadCaptureModes(CaptureModeFile);  // 8
}

const CaptureMode* CAppContext::CurrentCaptureMode() const
{
    if (CaptureModeIndex < 0 || CaptureModeIndex >= static_cast<int>(CaptureModes.size()))
        return nullptr;
    return &CaptureModes[static_cast<size_t>(CaptureModeIndex)];
}

}  // namespace pell
