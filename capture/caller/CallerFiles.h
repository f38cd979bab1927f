#pragma once
// The files that tie the capture program to a program that drives it:
// - filePath.xml in the program folder names the key of the per-user store whose
//   value "Path_TWAINDS" holds the path of the caller's data-source file;
// - ShowMode.xml and cfgInfo.xml beside that file say how the capture program
//   behaves and which endpoint receives its messages;
// - FileList.xml, written into the program folder, lists a run's files.
// Readers never report errors: a missing file or element leaves the value unset.

#include "platform/registry/RegistryStore.h"

#include <optional>
#include <string>
#include <vector>

namespace pell {

constexpr const char* kFilePathFile = "filePath.xml";
constexpr const char* kShowModeFile = "ShowMode.xml";
constexpr const char* kCfgInfoFile = "cfgInfo.xml";
constexpr const char* kFileListFile = "FileList.xml";
constexpr const char* kDataSourceValue = "Path_TWAINDS";
// The longest data-source path the value may hold, in UTF-16 units.
constexpr size_t kDataSourcePathMaxUnits = 255;

// Show modes of a caller.
enum CallerShowMode { ShowModeNone = -1, ShowModeShown = 0, ShowModeOneShot = 1, ShowModeCollect = 2, ShowModeHidden = 3 };

struct ShowModeSettings {
    int Mode = ShowModeNone;
    std::optional<int> ColorType;   // 0 black-and-white, 1 grey, 2 colour; modes 1–3 only
    std::optional<int> RotateMode;  // modes 1–3 only
};

struct CallerWindowNames {
    std::string Name;
    std::string m_strImgExe;
};

// The key path from `programFolder`/filePath.xml; nothing when the file is missing,
// empty when it lacks the element.
std::optional<std::string> ReadRegistryKeyPath(const std::string& programFolder);
// The data-source path stored under that key; empty when there is none (no
// filePath.xml, no key or value, or a value longer than the store allows).
std::string ReadDataSourcePath(const std::string& programFolder, const CRegistryStore& registry);
// The folder of a data-source path (up to and including its last "/").
std::string DataSourceFolder(const std::string& dataSourcePath);

// Nothing when the file, its root or the mode is missing.
std::optional<ShowModeSettings> ReadShowModeFile(const std::string& folder);
// The names only when both are present and non-empty.
std::optional<CallerWindowNames> ReadCfgInfoFile(const std::string& folder);
// The working-setting ColorType for a caller's colour (0 bw, 1 grey, 2 colour) in
// the colour-type list colour, grey (when offered), black-and-white; nothing when
// the list has no such entry.
std::optional<int> ColourTypeEntry(int callerColour, bool greyOffered);

// Written by the caller's side.
bool WriteShowModeFile(const std::string& folder, const ShowModeSettings& settings);
bool WriteCfgInfoFile(const std::string& folder, const CallerWindowNames& names);

bool WriteFileListFile(const std::string& file, const std::vector<std::string>& paths);
std::vector<std::string> ReadFileListFile(const std::string& file);

}  // namespace pell
