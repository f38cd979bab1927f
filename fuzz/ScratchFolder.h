#pragma once
// A program folder of the harness's own (cfg/ and lang/ inside), made once per
// process in memory-backed storage where there is some and removed at exit, so
// readers that take file names can be fed from memory at little cost.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pell::fuzz {

// The folder, ending with "/".
const std::string& ScratchFolder();
// Replaces `relative` (below the folder) with the bytes; returns its full path.
std::string WriteScratchFile(const char* relative, const uint8_t* data, size_t size);

}  // namespace pell::fuzz
