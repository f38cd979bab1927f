// Writing whole buffers: every byte arrives, and a failure is its error.

#include "platform/fs/UniqueFd.h"
#include "platform/fs/WriteAll.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace pell {
namespace {

// Bytes that reveal lost, repeated or shifted pieces. i * 7 alone would repeat every 256 bytes; i
// / 251 breaks that cycle, so byte 0 is 0 but byte 256 is 1792 + 1, which is 1 modulo 256.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

TEST(WriteAll, EveryByteReachesTheFile)
{
    TempFolder folder;
    const std::string path = (folder.Path() / "out.bin").string();
    const std::string bytes = Pattern(3 << 20);
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd);
    EXPECT_EQ(WriteAll(fd.get(), bytes), 0);
    // An empty buffer counts as success and must add nothing, which the comparison below confirms.
    EXPECT_EQ(WriteAll(fd.get(), ""), 0);
    fd.Close();
    // One byte more than was written, so a file that is too long shows up as a different length.
    std::string back(bytes.size() + 1, '\0');
    UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    size_t got = 0;
    // read may return less than asked for, so it is repeated until end of file, an error or a full
    // buffer.
    for (ssize_t n; (n = ::read(in.get(), back.data() + got, back.size() - got)) > 0;)
        got += size_t(n);
    back.resize(got);
    EXPECT_TRUE(back == bytes);
}

// A pipe takes a few kilobytes at a time: the rest follows as the reader drains it.
TEST(WriteAll, APipeGetsTheWholeBufferWhileItIsRead)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
    const std::string bytes = Pattern(1 << 20);
    std::string received;
    // The reader has to run alongside the write: 1 MiB exceeds a pipe's default capacity, and a
    // blocking write would wait forever for space.
    std::thread reader([&] {
        char chunk[1000];
        for (ssize_t n; (n = ::read(readEnd.get(), chunk, sizeof chunk)) > 0;)
            received.append(chunk, size_t(n));
    });
    const int result = WriteAll(writeEnd.get(), bytes);
    // Closing the last write end gives the reader its end of file; without it join would never
    // return. received is compared only after the join, when no other thread touches it.
    writeEnd.Close();
    reader.join();
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(received == bytes);
}

TEST(WriteAll, AFailedWriteIsItsError)
{
    struct Case {
        const char* what;
        int fd;
        int error;
    };
    UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    UniqueFd readOnly(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    ASSERT_TRUE(readOnly);
    const Case cases[] = {
        {"device without room", full.get(), ENOSPC},
        {"descriptor opened for reading", readOnly.get(), EBADF},
        {"closed descriptor", -1, EBADF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteAll(c.fd, "some bytes"), c.error) << c.what;
}

}  // namespace
}  // namespace pell
