/*
 * Keeps named string values in one XML file per key. Each operation first maps the key path to a
 * file name, then loads that file into a fresh document and looks for the value element. Changes
 * are made in the document, which is then saved as a whole. Nothing is cached between calls, so
 * the only state the store holds is its root folder.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/xml/XmlDocument.h"

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace pell {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRootKey = "HKEY_CURRENT_USER";

// A relative or empty XDG_CONFIG_HOME is ignored. With HOME unset or empty too, the result is
// "/.config/PellCapdesk/registry".
fs::path DefaultRoot()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/") / ".config";
    }
    return base / "PellCapdesk" / "registry";
}

// The key path's components; nothing when one of them is "." or "..".
std::optional<std::vector<std::string>> KeyComponents(std::string_view keyPath)
{
    std::vector<std::string> parts;
    std::string part;
    // Skipping empty parts makes runs of separators count as one: "a//b\" gives "a" and "b".
    auto flush = [&] {
        if (!part.empty())
            parts.push_back(std::move(part));
        // A moved-from string has unspecified contents, so it is cleared before the next part is
        // collected.
        part.clear();
    };
    for (char c : keyPath) {
        if (c == '/' || c == '\\')
            flush();
        else if (c == '\0')
            return std::nullopt;
        else
            part += c;
    }
    flush();
    // A ".." would let a key path climb out of the store's root folder.
    for (const std::string& p : parts)
        if (p == "." || p == "..")
            return std::nullopt;
    return parts;
}

// Creates `folder` and its missing parents, each new one private to the user.
bool MakePrivateFolders(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder && !MakePrivateFolders(folder.parent_path()))
        return false;
    // The second test accepts a folder that another process created after the first one.
    return ::mkdir(folder.c_str(), 0700) == 0 || fs::is_directory(folder, ec);
}

// Positions `doc` on the value element named `valueName` inside the key's root.
bool FindValue(CXmlDocument& doc, std::string_view valueName)
{
    doc.ResetPos();
    if (!doc.FindElem("key") || !doc.IntoElem())
        return false;
    while (doc.FindElem("value"))
        if (doc.GetAttrib("name") == valueName)
            return true;
    return false;
}

}  // namespace

CRegistryStore::CRegistryStore() : root_(DefaultRoot()) {}

CRegistryStore::CRegistryStore(fs::path root) : root_(std::move(root)) {}

// "Software/Pell" gives <root>/HKEY_CURRENT_USER/Software/Pell.xml; subkeys of it go into the
// folder "Pell" beside that file.
fs::path CRegistryStore::KeyFile(std::string_view keyPath) const
{
    const auto parts = KeyComponents(keyPath);
    if (!parts)
        return {};
    if (parts->empty())
        return root_ / (std::string(kRootKey) + ".xml");
    fs::path file = root_ / kRootKey;
    for (size_t i = 0; i + 1 < parts->size(); ++i)
        file /= (*parts)[i];
    return file / (parts->back() + ".xml");
}

std::optional<std::string> CRegistryStore::Read(std::string_view keyPath, std::string_view valueName) const
{
    const fs::path file = KeyFile(keyPath);
    CXmlDocument doc;
    if (file.empty() || !doc.Load(file) || !FindValue(doc, valueName))
        return std::nullopt;
    return doc.GetData();
}

bool CRegistryStore::Write(std::string_view keyPath, std::string_view valueName, std::string_view text) const
{
    const fs::path file = KeyFile(keyPath);
    if (file.empty() || !MakePrivateFolders(file.parent_path()))
        return false;
    CXmlDocument doc;
    // A file that does not load, or has no "key" element, starts again as an empty key.
    if (!doc.Load(file) || !doc.FindElem("key"))
        doc.SetDoc("<key/>");
    if (FindValue(doc, valueName))
        return doc.SetData(text) && doc.Save(file);
    // A new value goes to the end of the key.
    doc.ResetPos();
    doc.FindElem("key");
    doc.IntoElem();
    return doc.AddElem("value", text) && doc.AddAttrib("name", valueName) && doc.Save(file);
}

// Having nothing to remove counts as success and leaves the file unwritten; false comes only from
// a failed removal or save.
bool CRegistryStore::Remove(std::string_view keyPath, std::string_view valueName) const
{
    const fs::path file = KeyFile(keyPath);
    CXmlDocument doc;
    if (file.empty() || !doc.Load(file) || !FindValue(doc, valueName))
        return true;
    return doc.RemoveElem() && doc.Save(file);
}

}  // namespace pell
