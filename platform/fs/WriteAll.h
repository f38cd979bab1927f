#pragma once
// Writing a whole buffer to a descriptor.

#include <string_view>

namespace pell {

// Writes all of `bytes` to `fd`, resuming after a signal and after a short write.
// 0 when every byte went out, else the error: errno of the write that failed, or
// ENOSPC for a write that took nothing.
int WriteAll(int fd, std::string_view bytes);

}  // namespace pell
