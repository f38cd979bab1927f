#pragma once
// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes out of scope.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pell {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "pell-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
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
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
    // The folder as text, without a trailing "/", and the path of a file in it as text.
    std::string Text() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Creates an empty file, or a folder when `name` ends in "/".
    void Touch(const std::string& name) const
    {
        if (!name.empty() && name.back() == '/')
            std::filesystem::create_directories(path_ / name);
        else
            std::ofstream(path_ / name).flush();
    }

private:
    std::filesystem::path path_;
};

}  // namespace pell
