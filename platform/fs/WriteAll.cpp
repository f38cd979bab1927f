#include "platform/fs/WriteAll.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace pell {

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        bytes.remove_prefix(size_t(n));
    }
    return 0;
}

}  // namespace pell
