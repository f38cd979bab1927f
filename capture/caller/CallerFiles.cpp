#include "capture/caller/CallerFiles.h"

#include "capture/app/SettingsXml.h"
#include "platform/text/Utf16.h"
#include "platform/xml/XmlDocument.h"

#include <filesystem>

namespace pell {

namespace fs = std::filesystem;

namespace {

std::string InFolder(const std::string& folder, const char* name)
{
    return (fs::path(folder) / name).lexically_normal().string();
}

// Loads `file` and steps into its "cfg" root.
bool EnterCfg(CXmlDocument& xml, const std::string& file)
{
    return xml.Load(file) && xml.FindElem("cfg") && xml.IntoElem();
}

}  // namespace

// The existence check comes first so that two cases stay apart: a missing file gives nothing,
// while a file that fails to load or lacks the element gives an empty string. The error_code
// overload keeps a failing check from throwing.
std::optional<std::string> ReadRegistryKeyPath(const std::string& programFolder)
{
    const std::string file = InFolder(programFolder, kFilePathFile);
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    CXmlDocument xml;
    std::string keyPath;
    if (EnterCfg(xml, file))
        settings_xml::ReadText(xml, "regPath", keyPath);
    return keyPath;
}

std::string ReadDataSourcePath(const std::string& programFolder, const CRegistryStore& registry)
{
    const auto keyPath = ReadRegistryKeyPath(programFolder);
    if (!keyPath)
        return {};
    std::string path = registry.Read(*keyPath, kDataSourceValue).value_or(std::string());
    // The limit counts UTF-16 units, not bytes: 200 characters of three UTF-8 bytes each make 600
    // bytes but 200 units, and pass. A longer value is dropped whole, since a shortened path would
    // name another file.
    if (Utf8ToUtf16(path).size() > kDataSourcePathMaxUnits)
        return {};
    return path;
}

std::string DataSourceFolder(const std::string& dataSourcePath)
{
    // "C:/ds/source.ds" gives "C:/ds/", and a bare "source.ds" gives an empty string.
    const size_t slash = dataSourcePath.rfind('/');
    return slash == std::string::npos ? std::string() : dataSourcePath.substr(0, slash + 1);
}

std::optional<ShowModeSettings> ReadShowModeFile(const std::string& folder)
{
    CXmlDocument xml;
    if (!EnterCfg(xml, InFolder(folder, kShowModeFile)))
        return std::nullopt;
    ShowModeSettings s;
    if (!settings_xml::ReadInt(xml, "ShowMode", s.Mode))
        return std::nullopt;
    // In mode 0, or any mode outside 1 to 3, both elements are ignored even when the file has
    // them, so the optionals stay unset.
    if (s.Mode >= ShowModeOneShot && s.Mode <= ShowModeHidden) {
        int value = 0;
        if (settings_xml::ReadInt(xml, "ColorType", value))
            s.ColorType = value;
        if (settings_xml::ReadInt(xml, "RotateMode", value))
            s.RotateMode = value;
    }
    return s;
}

std::optional<CallerWindowNames> ReadCfgInfoFile(const std::string& folder)
{
    CXmlDocument xml;
    if (!EnterCfg(xml, InFolder(folder, kCfgInfoFile)))
        return std::nullopt;
    CallerWindowNames names;
    // The results of both reads can be ignored because the test below treats a missing and an
    // empty element alike.
    settings_xml::ReadText(xml, "Name", names.Name);
    settings_xml::ReadText(xml, "m_strImgExe", names.m_strImgExe);
    if (names.Name.empty() || names.m_strImgExe.empty())
        return std::nullopt;
    return names;
}

// The result is a position in the list. With grey the order is colour 0, grey 1, black-and-white
// 2; without it black-and-white moves up to 1, so caller colour 0 gives 2 or 1.
std::optional<int> ColourTypeEntry(int callerColour, bool greyOffered)
{
    switch (callerColour) {
    case 0:
        return greyOffered ? 2 : 1;
    case 1:
        return greyOffered ? std::optional<int>(1) : std::nullopt;
    case 2:
        return 0;
    default:
        return std::nullopt;
    }
}

bool WriteShowModeFile(const std::string& folder, const ShowModeSettings& settings)
{
    CXmlDocument xml;
    xml.AddElem("cfg");
    xml.IntoElem();
    settings_xml::AddInt(xml, "ShowMode", settings.Mode);
    // Unset values are left out rather than written as 0, which would read back as a real choice.
    if (settings.ColorType)
        settings_xml::AddInt(xml, "ColorType", *settings.ColorType);
    if (settings.RotateMode)
        settings_xml::AddInt(xml, "RotateMode", *settings.RotateMode);
    return xml.Save(InFolder(folder, kShowModeFile));
}

bool WriteCfgInfoFile(const std::string& folder, const CallerWindowNames& names)
{
    CXmlDocument xml;
    xml.AddElem("cfg");
    xml.IntoElem();
    xml.AddElem("Name", names.Name);
    xml.AddElem("m_strImgExe", names.m_strImgExe);
    return xml.Save(InFolder(folder, kCfgInfoFile));
}

bool WriteFileListFile(const std::string& file, const std::vector<std::string>& paths)
{
    CXmlDocument xml;
    // The root here is "FileList", so the reader below does its own entry steps instead of using
    // EnterCfg.
    xml.AddElem("FileList");
    xml.IntoElem();
    for (const std::string& p : paths)
        xml.AddElem("FileName", p);
    return xml.Save(file);
}

std::vector<std::string> ReadFileListFile(const std::string& file)
{
    std::vector<std::string> paths;
    CXmlDocument xml;
    if (!xml.Load(file) || !xml.FindElem("FileList") || !xml.IntoElem())
        return paths;
    while (xml.FindElem("FileName"))
        paths.push_back(xml.GetData());
    return paths;
}

}  // namespace pell
