/*
 * Fills the program's shared settings from its cfg folder at construction and writes two of the
 * files back at destruction. Both constructors end in Build, which clears the run-time state and
 * then reads the groups in a fixed order. Saving goes through SaveSettingsFiles, whose report the
 * destructor turns into log lines.
 */
#include "capture/app/AppContext.h"

#include "capture/app/AntGhazi.h"
#include "capture/app/Log.h"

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
        const SettingsSaveReport report = SaveSettingsFiles();
        for (const std::string& file : report.kept)
            WriteLog(file + " could not be read and was kept; this session's settings are in " + file + ".new");
        for (const std::string& file : report.failed)
            WriteLog("cannot write " + file);
    } catch (...) {
    }
}

CAppContext::SettingsSaveReport CAppContext::SaveSettingsFiles() const
{
    SettingsSaveReport report;
    // Takes `where` by reference, so it sees what the writer filled in, whichever argument is
    // evaluated first.
    const auto note = [&report](int written, const SettingsTarget& where, const std::string& file) {
        if (where.keptUnreadable)
            report.kept.push_back(file);
        if (!written)
            report.failed.push_back(where.path.string());
    };
    SettingsTarget where;
    note(SaveWorkingSettings(&where), where, CfgFile("lastSetting.xml"));
    where = {};
    // `where` was reset so that a kept lastSetting.xml is not also reported against this file.
    note(WriteCaptureModes(CaptureModeFile, &where), where, CaptureModeFile);
    return report;
}

void CAppContext::Build()
{
    CaptureModeFile = ProgramFolder + "/cfg/captureMode.xml";
    SessionFiles.clear();
    MultiCrop = FileSigning = OcrEnabled = PdfCollect = 0;
    CropRect = CropFrameRect = IntRect{};
    CombineOffsetX = CombineOffsetY = 0;
    // Set here because ResetWorkingSettings leaves the index untouched.
    CaptureModeIndex = -1;
    CaptureModes.clear();

    SetProductConfigDefaults();
    ReadProductConfig();
    ResetWorkingSettings();
    // The working settings are checked against the product configuration read above.
    LoadWorkingSettings();
    SetUserConfigDefaults();
    ReadUserConfig();
    ReadCaptureModes(CaptureModeFile);
}

const CaptureMode* CAppContext::CurrentCaptureMode() const
{
    // The index is loaded before the mode list, so it may not fit: with 3 modes, 0 to 2 select
    // one, -1 and 3 give null.
    if (CaptureModeIndex < 0 || CaptureModeIndex >= static_cast<int>(CaptureModes.size()))
        return nullptr;
    // Points into the vector, so changing CaptureModes can invalidate it.
    return &CaptureModes[static_cast<size_t>(CaptureModeIndex)];
}

}  // namespace pell
