#pragma once
// The camera library's only door to the kernel: opening a video node, ioctl on it,
// closing it. The system implementation forwards to the system calls; tests hand
// in an emulated control set instead.
//
// Calls follow the system call convention: −1 with errno set on failure.
// Implementations must be callable from several threads.

#include <string>

namespace pell {

class IZorControlIo {
public:
    virtual ~IZorControlIo() = default;
    virtual int Open(const std::string& path) = 0;
    virtual int Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
};

class CZorSystemIo final : public IZorControlIo {
public:
    // Opens read-write, non-blocking, close-on-exec.
    int Open(const std::string& path) override;
    int Close(int fd) override;
    // Retries when interrupted by a signal.
    int Ioctl(int fd, unsigned long request, void* arg) override;
};

}  // namespace pell
