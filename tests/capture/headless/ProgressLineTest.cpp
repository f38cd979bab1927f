/*
 * Checks the text of the 24-cell progress bar, and that a progress display pointed at a regular
 * file writes a label when it changes and stays quiet while only the count moves.
 */
#include "capture/headless/ProgressLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace pell {
namespace {

TEST(ProgressLine, BarFillsByValueAndClampsOutOfRange)
{
    EXPECT_EQ(CProgressLine::BarLine("detecting", 0, 12), "[........................] 0/12 detecting");
    // 6 of 12 is half, so 12 of the 24 cells are filled.
    EXPECT_EQ(CProgressLine::BarLine("detecting", 6, 12), "[############............] 6/12 detecting");
    EXPECT_EQ(CProgressLine::BarLine("x", 15, 12), "[########################] 12/12 x");
    EXPECT_EQ(CProgressLine::BarLine("x", -3, 12), "[........................] 0/12 x");
}

TEST(ProgressLine, OutsideATerminalOneLinePerStateChange)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    {
        // The inner scope destroys the display before the rewind, so anything its destructor
        // writes is compared too.
        CProgressLine line(file.get());
        for (int i = 0; i < 12; ++i)
            line.Show("page 1 of 2: waiting", i, 12);
        line.Show("page 1 of 2: capturing", 12, 12);
        line.Show("page 1 of 2: capturing", 12, 12);
    }
    std::rewind(file.get());
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file.get());
    EXPECT_EQ(std::string(buffer, n), "page 1 of 2: waiting\npage 1 of 2: capturing\n");
}

}  // namespace
}  // namespace pell
