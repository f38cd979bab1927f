#pragma once
// File operations with the semantics the file list needs.

#include <string>

namespace pell {

// Renames a file without ever replacing an existing target (a rename onto an
// existing name fails and leaves both files as they were). 1 on success.
int RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace pell
