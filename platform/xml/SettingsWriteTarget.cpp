/*
 * Chooses where settings are written: the file itself when it is absent or loads with the expected
 * root element, otherwise the same name with ".new" appended.
 */
#include "platform/xml/SettingsWriteTarget.h"

#include "platform/xml/XmlDocument.h"

namespace pell {

SettingsTarget SettingsWriteTarget(const std::filesystem::path& file, const char* root)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return {file, false};
    CXmlDocument existing;
    if (existing.Load(file) && existing.FindElem(root))
        return {file, false};
    std::filesystem::path beside = file;
    beside += ".new";
    return {beside, true};
}

}  // namespace pell
