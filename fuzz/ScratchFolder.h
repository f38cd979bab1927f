#pragma once
// A program folder of the harness's own (cfg/ and lang/ inside, empty), made once
// per process in memory-backed storage where there is some and removed at exit, for
// the objects that read their files when they are made.

#include <string>

namespace pell::fuzz {

// The folder, ending with "/".
const std::string& ScratchFolder();

}  // namespace pell::fuzz
