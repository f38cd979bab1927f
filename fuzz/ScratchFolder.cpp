/*
 * Creates a uniquely named folder on the first call, hands out the same path afterwards and
 * deletes the tree when static objects are destroyed.
 */
#include "fuzz/ScratchFolder.h"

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
        // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
        // from here on.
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

}  // namespace pell::fuzz
