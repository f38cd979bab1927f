#include "fuzz/ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pell::fuzz {

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        std::error_code ec;
        const char* base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/pell-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern + "/";
        std::filesystem::create_directory(path + "cfg");
        std::filesystem::create_directory(path + "lang");
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& ScratchFolder()
{
    static const Folder folder;
    return folder.path;
}

std::string WriteScratchFile(const char* relative, const uint8_t* data, size_t size)
{
    const std::string file = ScratchFolder() + relative;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();
    return file;
}

}  // namespace pell::fuzz
