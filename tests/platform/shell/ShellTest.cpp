#include "platform/shell/ClipboardFiles.h"
#include "platform/shell/FileOps.h"
#include "platform/shell/ProcessLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

TEST(ClipboardFiles, UrisAreEncoded)
{
    // Each UTF-8 byte outside ASCII is escaped, so one Chinese character becomes three codes. A
    // bare # would start a URI fragment; the slashes stay as separators.
    EXPECT_EQ(FileUri("/home/u/scan 1/收据#2.jpg"),
              "file:///home/u/scan%201/%E6%94%B6%E6%8D%AE%232.jpg");
    // The URI list ends each entry with CR LF, while the GNOME form starts with the verb, uses LF
    // and has no newline at the end.
    EXPECT_EQ(UriList({"/a/b.jpg", "/c d"}), "file:///a/b.jpg\r\nfile:///c%20d\r\n");
    EXPECT_EQ(GnomeCopiedFiles({"/a/b.jpg", "/c"}), "copy\nfile:///a/b.jpg\nfile:///c");
}

class ShellFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs going on at the same time out of each other's folder.
        dir_ = fs::path(testing::TempDir()) / ("shell_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ShellFiles, RenameNeverReplaces)
{
    std::ofstream(dir_ / "a") << "A";
    std::ofstream(dir_ / "b") << "B";
    // The result is 1 for success and 0 for failure, whether the target exists or the source is
    // missing.
    EXPECT_EQ(RenameNoReplace((dir_ / "a").string(), (dir_ / "b").string()), 0);
    EXPECT_TRUE(fs::exists(dir_ / "a"));
    EXPECT_EQ(RenameNoReplace((dir_ / "a").string(), (dir_ / "c").string()), 1);
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    EXPECT_EQ(RenameNoReplace((dir_ / "missing").string(), (dir_ / "d").string()), 0);
}

TEST_F(ShellFiles, ProgramGetsItsArgumentsVerbatim)
{
    // Shell syntax in an argument stays text: nothing is run, nothing expanded.
    const fs::path out = dir_ / "args";
    const fs::path witness = dir_ / "witness";
    std::promise<int> done;
    const int pid = StartProgram("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(),
                                             "a b", "$(touch " + witness.string() + ")", ";ls"},
                                 [&](int status) { done.set_value(status); });
    ASSERT_GT(pid, 0);
    auto f = done.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(WIFEXITED(f.get()));
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "a b|$(touch " + witness.string() + ")|;ls|");
    EXPECT_FALSE(fs::exists(witness));
}

TEST_F(ShellFiles, ProgramStartsInTheFolderAsked)
{
    const fs::path folder = dir_ / "work place";
    fs::create_directories(folder);
    std::promise<int> done;
    const int pid = StartProgramIn("/bin/sh", {"-c", "pwd > where"}, folder.string(),
                                   [&](int status) { done.set_value(status); });
    ASSERT_GT(pid, 0);
    auto f = done.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    std::ifstream in(folder / "where");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, fs::canonical(folder).string() + "\n");
    EXPECT_EQ(StartProgramIn("/bin/sh", {"-c", "true"}, (dir_ / "missing").string()), -1);
}

TEST(ProcessLauncher, AnExitHandlerThatThrowsEndsOnlyItself)
{
    std::promise<void> thrown;
    ASSERT_GT(StartProgram("/bin/sh", {"-c", "true"},
                           [&](int) {
                               thrown.set_value();
                               throw std::runtime_error("handler broke");
                           }),
              0);
    ASSERT_EQ(thrown.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The program goes on: the next handler runs.
    std::promise<int> done;
    ASSERT_GT(StartProgram("/bin/sh", {"-c", "exit 3"}, [&](int status) { done.set_value(status); }), 0);
    auto f = done.get_future();
    ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(WEXITSTATUS(f.get()), 3);
}

TEST(ProcessLauncher, MissingProgramFails)
{
    EXPECT_EQ(StartProgram("/no/such/program", {}), -1);
    EXPECT_EQ(StartProgram("", {}), -1);
    EXPECT_EQ(OpenWithDefaultApplication(""), 0);
}

}  // namespace
}  // namespace pell
