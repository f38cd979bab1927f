#pragma once
// A throw-away installation folder (with cfg/ and lang/) for tests of the settings
// files; removed with everything in it when the object goes away.

#include "tests/support/FileBytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pell::test {

class TempProgramFolder {
public:
    TempProgramFolder()
    {
        std::string tmpl = (std::filesystem::path(testing::TempDir()) / "pell_program_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        std::filesystem::create_directories(root_ / "cfg");
        std::filesystem::create_directories(root_ / "lang");
    }
    ~TempProgramFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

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
    std::filesystem::path root_;
};

// "<?xml …?>" declaration, then the root element around `body`.
inline std::string XmlFile(std::string_view root, std::string_view body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + std::string(root) + ">\n" +
           std::string(body) + "</" + std::string(root) + ">\n";
}

}  // namespace pell::test
