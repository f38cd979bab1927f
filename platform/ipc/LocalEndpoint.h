#pragma once
// Named local endpoints of the programs of one user: stream sockets in a private
// runtime folder, $XDG_RUNTIME_DIR/pellcapdesk (else /tmp/pellcapdesk-<uid>).
// The folder is created with mode 0700 and used only when it is a real folder
// (not a link) owned by the user and writable by nobody else, so no other user
// can put an endpoint there or listen in place of ours.

#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace pell {

// The private folder, created when missing; nothing when it is not safe to use.
std::optional<std::filesystem::path> PrivateEndpointFolder();

// A name is one path component: not empty, no "/" or NUL, not "." or "..".
bool IsValidEndpointName(std::string_view name);

// The socket path of a named endpoint; nothing when the name is invalid, the
// folder is not safe or the path does not fit a socket address.
std::optional<std::filesystem::path> EndpointPath(std::string_view name);

// The uid of the process at the other end of a connected local socket.
std::optional<uid_t> ReadPeerUid(int fd);

}  // namespace pell
