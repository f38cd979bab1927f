#pragma once
// The user's standard folders as the desktop defines them.

#include <filesystem>

namespace pell {

// XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs (or $XDG_CONFIG_HOME/user-dirs.dirs),
// else $HOME/Documents when it exists, else $HOME.
std::filesystem::path UserDocumentsFolder();

}  // namespace pell
