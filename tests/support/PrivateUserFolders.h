#pragma once
// Private XDG_RUNTIME_DIR and XDG_CONFIG_HOME for one test, so parallel runs on
// one machine never share endpoints or the per-user store. The previous values
// come back when the object goes out of scope.

#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace pell::test {

class PrivateUserFolders {
public:
    PrivateUserFolders()
    {
        Swap("XDG_RUNTIME_DIR", runtimeSaved_, folder_.File("runtime"));
        Swap("XDG_CONFIG_HOME", configSaved_, folder_.File("config"));
        ::mkdir(folder_.File("runtime").c_str(), 0700);
        ::mkdir(folder_.File("config").c_str(), 0700);
    }
    ~PrivateUserFolders()
    {
        Restore("XDG_RUNTIME_DIR", runtimeSaved_);
        Restore("XDG_CONFIG_HOME", configSaved_);
    }
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

    std::string Runtime() const { return folder_.File("runtime"); }
    std::string Config() const { return folder_.File("config"); }
    // Where the programs' named endpoints live.
    std::string Endpoints() const { return Runtime() + "/pellcapdesk"; }

private:
    static void Swap(const char* name, std::optional<std::string>& saved, const std::string& value)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        ::setenv(name, value.c_str(), 1);
    }
    static void Restore(const char* name, const std::optional<std::string>& saved)
    {
        if (saved)
            ::setenv(name, saved->c_str(), 1);
        else
            ::unsetenv(name);
    }

    TempFolder folder_{"pell-user"};
    std::optional<std::string> runtimeSaved_, configSaved_;
};

}  // namespace pell::test
