/*
 * Turns an endpoint name into a socket path inside a folder that only the current user can write
 * to, and reads who is at the other end of a connection. EndpointPath checks the name, has
 * PrivateEndpointFolder create and verify the folder, then checks the length, so callers can copy
 * the path into a socket address unchecked.
 */
#include "platform/ipc/LocalEndpoint.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pell {

namespace fs = std::filesystem;

namespace {

bool IsPrivateFolder(const fs::path& folder)
{
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. Mode 0755 passes; 0775
    // fails, as 0775 & 022 is 020.
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 022) == 0;
}

}  // namespace

std::optional<fs::path> PrivateEndpointFolder()
{
    // A relative or empty value is ignored in favour of /tmp.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const fs::path folder = runtime && *runtime == '/' ? fs::path(runtime) / "pellcapdesk"
                                                        : fs::path("/tmp") / ("pellcapdesk-" + std::to_string(::geteuid()));
    // An existing folder is accepted here, and the check below then decides whether it can be
    // used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    if (!IsPrivateFolder(folder))
        return std::nullopt;
    return folder;
}

bool IsValidEndpointName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<fs::path> EndpointPath(std::string_view name)
{
    if (!IsValidEndpointName(name))
        return std::nullopt;
    const auto folder = PrivateEndpointFolder();
    if (!folder)
        return std::nullopt;
    fs::path path = *folder / std::string(name);
    // Equal length is refused too, because the terminating NUL needs one byte.
    if (path.native().size() >= sizeof(sockaddr_un::sun_path))
        return std::nullopt;
    return path;
}

std::optional<uid_t> ReadPeerUid(int fd)
{
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return std::nullopt;
    return cred.uid;
}

}  // namespace pell
