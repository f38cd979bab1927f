/*
 * Checks the text of a log line and the way lines are added to a file: appended in order, kept
 * whole when several threads write, and dropped without an exception when the file cannot be
 * opened. The file tests use names with the process id, so test processes running side by side do
 * not share a file. They remove the file first, because appending to a leftover would spoil the
 * counts.
 */
#include "capture/app/Log.h"
#include "tests/support/FileBytes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pell {
namespace {

TEST(Log, LineFormat)
{
    std::tm t{};
    // Years in std::tm count from 1900, months from 0 and weekdays from Sunday as 0, so month 2 is
    // March and weekday 3 is Wednesday.
    t.tm_year = 2014 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_wday = 3;
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(FormatLogLine(t, "InitialWindow"), "[2014-March-05 Wednesday, 14:03:07] InitialWindow\r\n");
}

TEST(Log, AppendsAndNeverTruncates)
{
    const auto file = std::filesystem::path(testing::TempDir()) / ("log_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    WriteLogTo(file, "one");
    WriteLogTo(file, "two");
    const std::string text = ReadFileBytes(file);
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_NE(text.find("] one\r\n"), std::string::npos);
    EXPECT_NE(text.find("] two\r\n"), std::string::npos);
    EXPECT_LT(text.find("one"), text.find("two"));
    std::filesystem::remove(file);
}

TEST(Log, ConcurrentLinesStayWhole)
{
    const auto file = std::filesystem::path(testing::TempDir()) / ("log_mt_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&file, t] {
            for (int i = 0; i < 200; ++i)
                WriteLogTo(file, "thread" + std::to_string(t) + std::string(100, 'x'));
        });
    // All writers must be finished before the file is read, or the count could come out short.
    for (auto& th : threads)
        th.join();
    std::istringstream lines(ReadFileBytes(file));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        // getline takes away only the line feed, so the carriage return is still the last
        // character.
        ASSERT_EQ(line.back(), '\r');
        ASSERT_NE(line.find("] thread"), std::string::npos);
        // The last 101 characters are the 100 x and the carriage return; a line from another
        // thread mixed in would break this run.
        ASSERT_EQ(line.substr(line.size() - 101), std::string(100, 'x') + "\r");
    }
    // 4 threads with 200 lines each.
    EXPECT_EQ(count, 800);
    std::filesystem::remove(file);
}

TEST(Log, UnwritableFileIsSilentlySkipped)
{
    EXPECT_NO_THROW(WriteLogTo("/nonexistent-folder/log.txt", "lost"));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder")) << "the log made a folder of its own";
}

}  // namespace
}  // namespace pell
