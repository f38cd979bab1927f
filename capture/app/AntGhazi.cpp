#include "capture/app/AntGhazi.h"

#include "platform/fs/ModulePath.h"

namespace pell {

namespace {

// Module names longer than this are not expected; the folder is cut from at most
// that many characters, as for any fixed-size module-name buffer.
constexpr size_t kMaxModuleName = 512;

std::string FolderOf(const std::filesystem::path& module)
{
    std::string name = module.string().substr(0, kMaxModuleName);
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

}  // namespace

std::string CAntGhazi::GetModuleFolder() const
{
    return FolderOf(RunningProgramPath());
}

std::string CAntGhazi::GetModuleFolder(const void* addressInModule) const
{
    return FolderOf(ModulePathOfAddress(addressInModule));
}

}  // namespace pell
