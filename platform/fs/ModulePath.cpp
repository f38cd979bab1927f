#include "platform/fs/ModulePath.h"

#include <dlfcn.h>
#include <system_error>

namespace pell {

std::filesystem::path RunningProgramPath()
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::filesystem::path ModulePathOfAddress(const void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::filesystem::path p(info.dli_fname);
    // For the main program the loader reports the name it was started with, which may
    // be relative or a bare name; the running program's own path is exact then.
    if (p.is_relative()) {
        std::error_code ec;
        std::filesystem::path self = RunningProgramPath();
        if (!self.empty() && std::filesystem::equivalent(self, p, ec))
            return self;
        std::filesystem::path abs = std::filesystem::absolute(p, ec);
        return ec ? p : abs;
    }
    return p;
}

}  // namespace pell
