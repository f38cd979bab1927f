#pragma once
// Replaces a file's content all at once: the bytes go to a temporary file in the
// same folder, are flushed to disk, and the temporary file is renamed over the
// target. Any failure removes the temporary file and leaves the old file untouched
// (see CStagedFile: a device or pipe is written in place, never replaced).

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace pell {

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Creates `file` with exactly `bytes` and permissions `mode`, all at once, and never
// replaces a file that is already there: the complete temporary file is linked to the
// name, so a reader sees either no file or the whole one, and of two processes
// creating the same file only one succeeds. False (errno EEXIST when the file was
// there already) leaves no temporary file behind.
bool CreateFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode);

}  // namespace pell
