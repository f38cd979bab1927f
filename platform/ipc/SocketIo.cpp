/*
 * Moves whole buffers over a socket, hiding partial transfers and interrupted calls from the
 * callers. Only reading has a deadline; it is a fixed point in time, so a peer sending single
 * bytes cannot extend it.
 */
#include "platform/ipc/SocketIo.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace pell {

SocketDeadline DeadlineAfter(int milliseconds)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

bool WriteAllToSocket(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // send may take only part of the bytes; the rest goes in the next round.
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

ssize_t ReadUntilEnd(int fd, uint8_t* buffer, size_t capacity, SocketDeadline deadline)
{
    size_t got = 0;
    while (got < capacity) {
        // Recomputed each round. Whole milliseconds are cut off, so less than 1 ms left already
        // counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return -1;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        const ssize_t n = ::recv(fd, buffer + got, capacity - got, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return -1;
        }
        // The peer has ended its sending: the count so far is returned, which may be 0.
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

}  // namespace pell
