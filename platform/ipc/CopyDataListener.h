#pragma once
// Receives messages at a named local endpoint on a thread of its own. Each
// connection carries one message: only a peer of the allowed user is served,
// only exactly 2064 bytes with the expected identifier reach the handler, and
// the handler's result goes back as 4 bytes. Anything else is closed unanswered.

#include "platform/fs/UniqueFd.h"
#include "platform/ipc/CopyDataBlock.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace pell {

class CCopyDataListener {
public:
    // Runs on the listener's thread; its result is the sender's answer.
    using Handler = std::function<int32_t(const CopyDataMessage& message)>;

    struct Options {
        Options();
        uid_t AllowedUid;  // the running user by default
        std::function<std::optional<uid_t>(int fd)> PeerUid;  // SO_PEERCRED by default
        int ReadTimeoutMs = 5000;  // for the whole message of one connection
    };

    CCopyDataListener(int32_t identifier, Handler handler, Options options = {});
    ~CCopyDataListener();
    CCopyDataListener(const CCopyDataListener&) = delete;
    CCopyDataListener& operator=(const CCopyDataListener&) = delete;

    // Binds the endpoint and starts the thread. False when the name is invalid,
    // the folder unsafe, or a live listener already holds the name; a socket file
    // left behind by an ended program is replaced.
    bool Listen(std::string_view name);
    // Ends the thread and removes the endpoint (when it is still ours).
    void Stop();
    bool Listening() const { return thread_.joinable(); }

    // Serves one connected socket (the thread's work; tests hand it one end of a
    // socket pair). True when the handler ran and its answer was sent.
    bool ServeConnection(int fd) const;

private:
    void Run();

    int32_t identifier_;
    Handler handler_;
    Options options_;
    UniqueFd socket_;
    UniqueFd wake_;  // eventfd that ends the thread's wait
    std::filesystem::path path_;
    ino_t inode_ = 0;
    std::thread thread_;
};

}  // namespace pell
