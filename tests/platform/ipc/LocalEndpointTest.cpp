/*
 * Exercises the local sockets that carry copy-data messages between programs of one user. A name
 * is checked and turned into a path inside a private folder, a listener binds there, and a sender
 * connects, delivers one message and reads back the handler's answer. The tests go through both
 * the normal sender and raw sockets, so that malformed messages and foreign peers can be tried
 * too. The handler calls counted by the fixture show whether a message got through or was dropped.
 */
#include "platform/ipc/CopyDataListener.h"
#include "platform/ipc/CopyDataSender.h"
#include "platform/ipc/LocalEndpoint.h"
#include "platform/fs/UniqueFd.h"
#include "platform/ipc/SocketIo.h"

#include "tests/support/PrivateUserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

class LocalEndpoints : public testing::Test {
protected:
    // A listener that answers each message with its code plus one and counts calls.
    std::unique_ptr<CCopyDataListener> Listener(CCopyDataListener::Options options = {})
    {
        return std::make_unique<CCopyDataListener>(
            kCopyDataIdentifier,
            [this](const CopyDataMessage& m) {
                // Runs away from the test thread when the message comes through Listen, because
                // SendCopyData blocks there until the answer arrives; hence the atomic counter.
                // lastText_ is a plain string and is read only after the answer is back.
                ++handled_;
                lastText_ = m.Text;
                return m.Code + 1;
            },
            std::move(options));
    }

    // Connects to `name` and sends raw bytes; the answer's bytes (empty: none).
    std::string SendRaw(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const auto path = EndpointPath(name);
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path->c_str());
        EXPECT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // The half-close that follows marks the end of the message while leaving the other
        // direction open for the answer.
        WriteAllToSocket(fd.get(), bytes.data(), bytes.size());
        ::shutdown(fd.get(), SHUT_WR);
        // Larger than the four-byte answer, so surplus bytes would show up in the size.
        uint8_t answer[16];
        const ssize_t n = ReadUntilEnd(fd.get(), answer, sizeof answer, DeadlineAfter(30000));
        return n > 0 ? std::string(reinterpret_cast<char*>(answer), size_t(n)) : std::string();
    }

    // Supplies the endpoint folder; EndpointPath resolves names below user_.Endpoints().
    test::PrivateUserFolders user_;
    std::atomic<int> handled_{0};
    std::u16string lastText_;
};

TEST_F(LocalEndpoints, NamesAreSinglePathComponents)
{
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"PellCapdesk", true}, {"pellcaller-42", true}, {"扫描 窗口", true}, {"", false},
        {".", false},          {"..", false},          {"a/b", false},      {"../PellCapdesk", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidEndpointName(c.name), c.valid) << c.name;
        EXPECT_EQ(EndpointPath(c.name).has_value(), c.valid) << c.name;
    }
    // On Linux sun_path holds 108 bytes, so 200 characters cannot fit whatever the folder is.
    EXPECT_FALSE(EndpointPath(std::string(200, 'n')));  // longer than a socket address
    EXPECT_EQ(EndpointPath("PellCapdesk")->string(), user_.Endpoints() + "/PellCapdesk");
}

TEST_F(LocalEndpoints, TheFolderIsPrivateAndAnUnsafeOneIsRefused)
{
    ASSERT_TRUE(PrivateEndpointFolder());
    struct stat st {};
    // lstat looks at the entry itself, so a link here would not pass for the folder it points to.
    ASSERT_EQ(::lstat(user_.Endpoints().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(user_.Endpoints().c_str(), 0770);  // writable by the group
    // The group write bit is enough to refuse the folder, and without a folder EndpointPath gives
    // no path, so nothing can be bound or reached there.
    EXPECT_FALSE(PrivateEndpointFolder());
    EXPECT_FALSE(EndpointPath("PellCapdesk"));
    ::chmod(user_.Endpoints().c_str(), 0700);

    // A link put in the folder's place could lead anywhere.
    fs::rename(user_.Endpoints(), user_.Runtime() + "/elsewhere");
    // The target is the folder that was accepted before, with mode 0700 again, so the refusal
    // comes from the link alone.
    fs::create_directory_symlink(user_.Runtime() + "/elsewhere", user_.Endpoints());
    EXPECT_FALSE(PrivateEndpointFolder());
}

TEST_F(LocalEndpoints, AMessageReachesTheHandlerAndItsAnswerComesBack)
{
    auto listener = Listener();
    ASSERT_TRUE(listener->Listen("receiver"));
    // The handler adds one to the code, so 205 proves the answer came from it and is not an echo.
    const auto answer = SendCopyData("receiver", kCopyDataIdentifier, EncodeCopyDataBlock(204, u"text"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, 205);
    EXPECT_EQ(lastText_, u"text");
    // Several messages, one connection each.
    for (int code : {203, 206})
        EXPECT_EQ(SendCopyData("receiver", kCopyDataIdentifier, EncodeCopyDataBlock(code, u"")), code + 1);
    EXPECT_EQ(handled_, 3);

    listener->Stop();
    // Stopping must remove the socket file too, or the name would look taken.
    EXPECT_FALSE(fs::exists(user_.Endpoints() + "/receiver"));
    // Nobody there: dropped without a word.
    EXPECT_FALSE(SendCopyData("receiver", kCopyDataIdentifier, EncodeCopyDataBlock(204, u"")));
    // An invalid name ends the same way as an absent listener, with an empty result.
    EXPECT_FALSE(SendCopyData("a/b", kCopyDataIdentifier, EncodeCopyDataBlock(204, u"")));
}

TEST_F(LocalEndpoints, BlocksOfAnotherSizeOrIdentifierAreIgnored)
{
    auto listener = Listener();
    ASSERT_TRUE(listener->Listen("receiver"));
    const CopyDataWire good = EncodeCopyDataWire(kCopyDataIdentifier, EncodeCopyDataBlock(204, u""));
    // Four ways to be wrong: one byte short, 100 zero bytes too long, the right size with
    // identifier 1003, and just the first four bytes.
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer(good.begin(), good.end());
    longer.resize(good.size() + 100);
    const CopyDataWire otherId = EncodeCopyDataWire(1003, EncodeCopyDataBlock(204, u""));
    for (const auto& bytes : {shorter, longer, std::vector<uint8_t>(otherId.begin(), otherId.end()),
                              std::vector<uint8_t>(good.begin(), good.begin() + 4)})
        EXPECT_EQ(SendRaw("receiver", bytes), "");
    EXPECT_EQ(handled_, 0);
    // The listener still serves well-formed messages.
    EXPECT_EQ(SendRaw("receiver", std::vector<uint8_t>(good.begin(), good.end())).size(), 4u);
    EXPECT_EQ(handled_, 1);
}

TEST_F(LocalEndpoints, PeersOfAnotherUserAreRefused)
{
    // One end of a socket pair with a credential that claims another user.
    CCopyDataListener::Options other;
    // Replacing the credential lookup lets the test act as a foreign peer without a second
    // account.
    other.PeerUid = [](int) { return std::optional<uid_t>(::geteuid() + 1); };
    auto listener = Listener(other);
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    UniqueFd mine(pair[0]), theirs(pair[1]);
    const CopyDataWire wire = EncodeCopyDataWire(kCopyDataIdentifier, EncodeCopyDataBlock(205, u""));
    // The whole message is written and the sending side shut before ServeConnection runs, because
    // both ends belong to this one thread and a later write would never happen.
    ASSERT_TRUE(WriteAllToSocket(theirs.get(), wire.data(), wire.size()));
    ::shutdown(theirs.get(), SHUT_WR);
    // ServeConnection works on a connected descriptor directly, so this listener never needs
    // Listen.
    EXPECT_FALSE(listener->ServeConnection(mine.get()));
    EXPECT_EQ(handled_, 0);

    // The same pair with the real credential is served.
    auto same = Listener();
    int pair2[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair2), 0);
    UniqueFd mine2(pair2[0]), theirs2(pair2[1]);
    ASSERT_TRUE(WriteAllToSocket(theirs2.get(), wire.data(), wire.size()));
    ::shutdown(theirs2.get(), SHUT_WR);
    EXPECT_TRUE(same->ServeConnection(mine2.get()));

    // A real connection to a listener that allows only another user: no answer.
    CCopyDataListener::Options strict;
    // Here the credential lookup keeps its default and the allowed user is shifted instead, so the
    // check is also tried on an accepted connection.
    strict.AllowedUid = ::geteuid() + 1;
    auto guarded = Listener(strict);
    ASSERT_TRUE(guarded->Listen("guarded"));
    EXPECT_FALSE(SendCopyData("guarded", kCopyDataIdentifier, EncodeCopyDataBlock(205, u"")));
    // The three listeners share one counter, and just the call through `same` reached the handler.
    EXPECT_EQ(handled_, 1);
}

TEST_F(LocalEndpoints, ALiveNameIsNotTakenOverButAStaleSocketIsReplaced)
{
    auto first = Listener();
    ASSERT_TRUE(first->Listen("PellCapdesk"));
    auto second = Listener();
    // The first listener still holds the name. The send below shows that the failed attempt did
    // not disturb it.
    EXPECT_FALSE(second->Listen("PellCapdesk"));
    EXPECT_TRUE(SendCopyData("PellCapdesk", kCopyDataIdentifier, EncodeCopyDataBlock(204, u"")));

    // A socket file whose program ended without removing it.
    {
        // bind creates the file, and closing the descriptor does not delete it. What remains is a
        // socket that nobody listens on, as after a crash.
        UniqueFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, (user_.Endpoints() + "/stale").c_str());
        ASSERT_EQ(::bind(dead.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    // The listener that was refused above can still take another name.
    EXPECT_TRUE(second->Listen("stale"));
    EXPECT_EQ(SendCopyData("stale", kCopyDataIdentifier, EncodeCopyDataBlock(206, u"")), 207);

    // Something that is not a socket is left alone.
    std::ofstream(user_.Endpoints() + "/file") << "x";
    auto third = Listener();
    // Listen may replace a dead socket but must not delete a user's ordinary file that happens to
    // have the name.
    EXPECT_FALSE(third->Listen("file"));
    EXPECT_TRUE(fs::is_regular_file(user_.Endpoints() + "/file"));
}

}  // namespace
}  // namespace pell
