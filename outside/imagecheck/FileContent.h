#pragma once
// Reading a whole regular file (never a folder, device or pipe) of bounded size.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pell::imagecheck {

// Nothing when `file` is no regular file, is larger than `maxBytes` or cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace pell::imagecheck
