#pragma once
// The only door between the V4L2 camera backend and the kernel: opening and closing
// device nodes, ioctl, memory mapping and poll. The kernel implementation forwards
// to the system calls; an emulated camera implements the same calls in memory so
// the real backend can be driven without hardware.
//
// Every call follows the system call's convention: -1 (MAP_FAILED for Mmap) with
// errno set on failure. Implementations must be callable from several threads.

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace pell {

class IDeviceIo {
public:
    virtual ~IDeviceIo() = default;
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) = 0;
    virtual int Munmap(void* address, size_t length) = 0;
    virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
};

// ioctl(2), called again when a signal interrupts it.
int RetryingIoctl(int fd, unsigned long request, void* arg);

class CKernelDeviceIo final : public IDeviceIo {
public:
    int Open(const std::string& path, int flags) override;
    int Close(int fd) override;
    // Retries when interrupted by a signal.
    int Ioctl(int fd, unsigned long request, void* arg) override;
    void* Mmap(size_t length, int prot, int flags, int fd, off_t offset) override;
    int Munmap(void* address, size_t length) override;
    int Poll(pollfd* fds, nfds_t count, int timeoutMs) override;
};

}  // namespace pell
