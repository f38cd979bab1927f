#pragma once
// A throw-away installation folder (with cfg/ and lang/) for tests of the settings
// files; removed with everything in it when the object goes away.

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace pell::test {

class TempProgramFolder {
public:
    TempProgramFolder() : folder_("pell_program"), root_(folder_.Path())
    {
        std::filesystem::create_directories(root_ / "cfg");
        std::filesystem::create_directories(root_ / "lang");
    }

    const std::filesystem::path& Root() const { return root_; }
    // The program folder as the application context expects it: with a trailing "/".
    std::string Folder() const { return root_.string() + "/"; }

    void Write(const std::string& relative, std::string_view text) const
    {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Read(const std::string& relative) const
    {
        return ReadFileBytes(root_ / relative);
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(root_ / relative); }

private:
    TempFolder folder_;
    const std::filesystem::path& root_;
};

// "<?xml …?>" declaration, then the root element around `body`.
inline std::string XmlFile(std::string_view root, std::string_view body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + std::string(root) + ">\n" +
           std::string(body) + "</" + std::string(root) + ">\n";
}

}  // namespace pell::test
