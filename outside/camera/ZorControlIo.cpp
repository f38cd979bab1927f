/*
 * Forwards the camera library's device calls to the system; Ioctl goes through RetryingIoctl,
 * while Open and Close make one plain call.
 */
#include "outside/camera/ZorControlIo.h"

#include "platform/v4l2/DeviceIo.h"

#include <fcntl.h>
#include <unistd.h>

namespace pell {

int CZorSystemIo::Open(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

int CZorSystemIo::Close(int fd)
{
    return ::close(fd);
}

int CZorSystemIo::Ioctl(int fd, unsigned long request, void* arg)
{
    return RetryingIoctl(fd, request, arg);
}

}  // namespace pell
