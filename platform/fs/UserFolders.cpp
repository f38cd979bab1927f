/*
 * Finds the documents folder by trying the desktop's configuration first, then a fixed name, then
 * the home folder itself. Configured and fixed folders must exist as directories to be chosen.
 */
#include "platform/fs/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace pell {

namespace {

// An unset or empty HOME falls back to the user database, then to the root folder, so the result
// is never empty through a missing HOME.
std::filesystem::path HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// Reads XDG_DOCUMENTS_DIR="$HOME/Documents" style lines.
std::filesystem::path XdgDocumentsFromFile(const std::filesystem::path& file, const std::filesystem::path& home)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Papers" becomes /home/u/Papers: the five characters of "$HOME"
        // are replaced and the slash stays.
        if (value.rfind("$HOME", 0) == 0)
            value = home.string() + value.substr(5);
        // A relative or empty value is skipped and the search goes on with later lines.
        if (!value.empty() && value.front() == '/')
            return value;
    }
    return {};
}

}  // namespace

std::filesystem::path UserDocumentsFolder()
{
    const std::filesystem::path home = HomeFolder();
    std::filesystem::path configHome = home / ".config";
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        configHome = xdg;
    // Passing an error code makes is_directory return false instead of throwing.
    std::error_code ec;
    std::filesystem::path docs = XdgDocumentsFromFile(configHome / "user-dirs.dirs", home);
    if (!docs.empty() && std::filesystem::is_directory(docs, ec))
        return docs;
    if (std::filesystem::is_directory(home / "Documents", ec))
        return home / "Documents";
    return home;
}

}  // namespace pell
