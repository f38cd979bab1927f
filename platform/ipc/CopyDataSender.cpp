/*
 * Delivers one block over a fresh connection and returns the 4-byte answer, with every failure
 * reported as an empty result. The steps depend on their order: the receiver's uid is checked
 * before any byte leaves, and sending is shut down before the wait, since the listener reads until
 * the end of the stream.
 */
#include "platform/ipc/CopyDataSender.h"

#include "platform/fs/UniqueFd.h"
#include "platform/ipc/LocalEndpoint.h"
#include "platform/ipc/SocketIo.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace pell {

std::optional<int32_t> SendCopyData(std::string_view name, int32_t identifier, const CopyDataBlock& block,
                                    int timeoutMs)
{
    const auto path = EndpointPath(name);
    if (!path)
        return std::nullopt;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // EndpointPath has made sure that the path and its NUL fit.
    std::memcpy(address.sun_path, path->c_str(), path->native().size());
    int rc;
    do
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return std::nullopt;
    // The folder is private, yet only a receiver of our own user gets the text.
    const auto peer = ReadPeerUid(fd.get());
    if (!peer || *peer != ::geteuid())
        return std::nullopt;
    const CopyDataWire wire = EncodeCopyDataWire(identifier, block);
    if (!WriteAllToSocket(fd.get(), wire.data(), wire.size()))
        return std::nullopt;
    ::shutdown(fd.get(), SHUT_WR);
    uint8_t answer[4];
    // The time limit starts here, after the message is sent. Four bytes end the read without
    // waiting for the peer to close; fewer count as no answer.
    if (ReadUntilEnd(fd.get(), answer, sizeof answer, DeadlineAfter(timeoutMs)) != ssize_t(sizeof answer))
        return std::nullopt;
    return GetLittleEndian32(answer);
}

}  // namespace pell
