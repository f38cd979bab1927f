#pragma once
// Where a program writes its version of a settings file. A file that exists but
// cannot be read (damaged, cut short, another program's) is never overwritten: it
// may hold settings the operator wants back. The session's settings then go into
// "<file>.new" beside it.

#include <filesystem>
#include <string>

namespace pell {

struct SettingsTarget {
    std::filesystem::path path;  // the file itself, or "<file>.new"
    bool keptUnreadable = false; // the file exists and was left as it was
};

// `root` is the element the file must begin with to count as readable.
SettingsTarget SettingsWriteTarget(const std::filesystem::path& file, const char* root);

}  // namespace pell
