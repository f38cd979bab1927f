#pragma once
// Small helpers for blocking reads and writes on local stream sockets with a
// deadline; writes never raise SIGPIPE.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace pell {

using SocketDeadline = std::chrono::steady_clock::time_point;

SocketDeadline DeadlineAfter(int milliseconds);
// Writes all bytes; false on an error or a closed peer.
bool WriteAllToSocket(int fd, const uint8_t* bytes, size_t size);
// Reads until the peer ends sending, `capacity` bytes arrived or the deadline
// passed. The count read, or -1 on an error or timeout.
ssize_t ReadUntilEnd(int fd, uint8_t* buffer, size_t capacity, SocketDeadline deadline);

}  // namespace pell
