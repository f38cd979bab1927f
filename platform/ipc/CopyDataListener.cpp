#include "platform/ipc/CopyDataListener.h"

#include "platform/fault/CatchAll.h"
#include "platform/ipc/LocalEndpoint.h"
#include "platform/ipc/SocketIo.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pell {

namespace {

// The path must be shorter than sun_path, which EndpointPath checks; the zeroed struct then
// supplies the terminating NUL.
sockaddr_un AddressOf(const std::filesystem::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return address;
}

// True when something accepts connections at `path`.
bool SomeoneListens(const std::filesystem::path& path)
{
    // The probe connects and closes at once, so a live listener just reads 0 bytes and drops the
    // connection.
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(path);
    return probe && ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

CCopyDataListener::Options::Options() : AllowedUid(::geteuid()), PeerUid(ReadPeerUid) {}

CCopyDataListener::CCopyDataListener(int32_t identifier, Handler handler, Options options)
    : identifier_(identifier), handler_(std::move(handler)), options_(std::move(options))
{
}

CCopyDataListener::~CCopyDataListener()
{
    Stop();
}

bool CCopyDataListener::Listen(std::string_view name)
{
    if (Listening())
        return false;
    const auto path = EndpointPath(name);
    if (!path)
        return false;
    struct stat st {};
    if (::lstat(path->c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || SomeoneListens(*path))
            return false;
        ::unlink(path->c_str());  // left by a program that ended without removing it
    }
    UniqueFd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const sockaddr_un address = AddressOf(*path);
    if (!s || ::bind(s.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    // The inode is noted while the file is known to be ours; Stop compares it before removing
    // anything.
    if (::lstat(path->c_str(), &st) != 0 || ::listen(s.get(), 16) != 0) {
        ::unlink(path->c_str());
        return false;
    }
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake) {
        ::unlink(path->c_str());
        return false;
    }
    // Run reads these members without a lock, so they are set before the thread starts.
    socket_ = std::move(s);
    wake_ = std::move(wake);
    path_ = *path;
    inode_ = st.st_ino;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Must not be called from the handler, because a thread cannot join itself. When Run has ended by
// itself the thread is still joinable, so the clean-up below still happens.
void CCopyDataListener::Stop()
{
    if (!thread_.joinable())
        return;
    // The eventfd keeps its count until read, so a signal sent before Run reaches poll is not
    // lost.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
    thread_.join();
    // Another program may have taken the name meanwhile: only our own socket goes.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode_)
        ::unlink(path_.c_str());
    socket_.Close();
    wake_.Close();
}

void CCopyDataListener::Run()
{
    // A failing handler ends the listening, never the program.
    CatchAll([this] {
        for (;;) {
            pollfd p[2] = {{socket_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (p[1].revents)
                return;
            if (!(p[0].revents & POLLIN))
                continue;
            UniqueFd connection(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection)
                ServeConnection(connection.get());
        }
    });
}

bool CCopyDataListener::ServeConnection(int fd) const
{
    // An empty PeerUid function refuses everyone.
    const auto peer = options_.PeerUid ? options_.PeerUid(fd) : std::nullopt;
    if (!peer || *peer != options_.AllowedUid)
        return false;
    // One byte more than a message, so a longer one is seen as such.
    uint8_t buffer[kCopyDataMessageSize + 1];
    // The peer must end its sending: 2064 bytes with the connection left open for writing run into
    // the deadline and give -1.
    const ssize_t n = ReadUntilEnd(fd, buffer, sizeof buffer, DeadlineAfter(options_.ReadTimeoutMs));
    if (n < 0)
        return false;
    const auto message = DecodeCopyDataWire(std::span<const uint8_t>(buffer, size_t(n)));
    if (!message || message->Identifier != identifier_ || !handler_)
        return false;
    uint8_t answer[4];
    // The handler has already run when the write fails, so false does not mean that nothing
    // happened.
    PutLittleEndian32(answer, handler_(*message));
    return WriteAllToSocket(fd, answer, sizeof answer);
}

}  // namespace pell
