#pragma once
// Removal of files this program wrote or failed to write.

#include <filesystem>

namespace pell {

// Removes `file` when it is a regular file (not a link, folder or device, so that a
// target such as /dev/null is never removed). True when it was removed.
bool RemoveRegularFile(const std::filesystem::path& file);

}  // namespace pell
