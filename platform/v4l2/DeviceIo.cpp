/*
 * Forwards device calls to the system calls and repeats ioctl and poll while a signal interrupts
 * them.
 */
#include "platform/v4l2/DeviceIo.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace pell {

int CKernelDeviceIo::Open(const std::string& path, int flags)
{
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    return ::open(path.c_str(), flags | O_CLOEXEC);
}

int CKernelDeviceIo::Close(int fd)
{
    return ::close(fd);
}

int RetryingIoctl(int fd, unsigned long request, void* arg)
{
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

int CKernelDeviceIo::Ioctl(int fd, unsigned long request, void* arg)
{
    return RetryingIoctl(fd, request, arg);
}

void* CKernelDeviceIo::Mmap(size_t length, int prot, int flags, int fd, off_t offset)
{
    return ::mmap(nullptr, length, prot, flags, fd, offset);
}

int CKernelDeviceIo::Munmap(void* address, size_t length)
{
    return ::munmap(address, length);
}

// An interrupted wait starts over with the full timeoutMs; a return of 0 still means that one
// whole timeout passed with nothing ready.
int CKernelDeviceIo::Poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    int r;
    do {
        r = ::poll(fds, count, timeoutMs);
    } while (r == -1 && errno == EINTR);
    return r;
}

}  // namespace pell
