#pragma once
// Moving files into the freedesktop trash (the desktop's "Trash" folder), the
// way file managers do, so a deleted capture can be restored from there.
//
// A file on the same file system as the user's data folder goes to the home
// trash, $XDG_DATA_HOME/Trash (default ~/.local/share/Trash), created with its
// "files" and "info" folders at mode 0700 when missing. A file on another file
// system goes to that file system's own trash at its top folder: ".Trash/<uid>"
// when the administrator made a sticky ".Trash" there, else ".Trash-<uid>".
// The file is only ever renamed, never copied: where no trash can take it the
// file stays where it was and the reason is reported.

#include <string>

namespace pell {

struct TrashOutcome {
    bool moved = false;
    std::string trashedPath;  // where the file is now, when moved
    std::string error;        // why not, when not moved
};

// Moves one file (or symbolic link, not what it points to) into the trash.
TrashOutcome MoveToTrash(const std::string& path);

// The home trash folder for the current environment ($XDG_DATA_HOME, then $HOME,
// then the password database); empty when no home can be found.
std::string HomeTrashFolder();

}  // namespace pell
