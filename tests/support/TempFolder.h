#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes out of scope.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace pell::test {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pell-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder as text, without a trailing "/".
    std::string Text() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Creates an empty file (or a folder when `name` ends in "/").
    void Touch(const std::string& name) const
    {
        if (!name.empty() && name.back() == '/')
            std::filesystem::create_directories(path_ / name);
        else
            std::ofstream(path_ / name) << "";
    }

private:
    std::filesystem::path path_;
};

}  // namespace pell::test
