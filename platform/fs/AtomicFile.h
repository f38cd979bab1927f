#pragma once
// Replaces a file's content all at once: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over the
// target. Any failure removes the temporary file and leaves the old file untouched.

#include <filesystem>
#include <string_view>

namespace pell {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace pell
