// The glyph templates' cache file: what was written is read back exactly, and a file
// made from something else, cut short or damaged is never taken for templates.

#include "outside/cardsdk/GlyphTemplateCache.h"

#include "tests/support/TempFolder.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace pell::cardsdk {
namespace {

// Three rows: each vector holds one entry per row and shapes has one matrix row for each. randu
// draws from OpenCV's shared generator, so a second call gives other shapes; a test must compare
// with the object it saved.
GlyphTemplateRows SmallRows()
{
    GlyphTemplateRows rows;
    rows.chars = {U'谯', U'厍', U'甯'};
    rows.heights = {1.0f, 0.93f, 0.5f};
    rows.whole = {1, 1, 0};
    rows.shapes = cv::Mat(3, 5, CV_32F);
    cv::randu(rows.shapes, -1.0f, 1.0f);
    return rows;
}

// Reads the file unformatted, so blanks, line ends and zero bytes survive.
std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before a following load opens the file.
void Replace(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(GlyphTemplateCache, ReadsBackWhatItWroteInANewFolder)
{
    TempFolder folder;
    // The subfolder is not created here, so saving has to make it.
    const auto file = folder / "made" / "glyph-templates";
    const GlyphTemplateRows written = SmallRows();
    ASSERT_TRUE(SaveGlyphTemplates(file, "key one", written));

    GlyphTemplateRows read;
    ASSERT_TRUE(LoadGlyphTemplates(file, "key one", read));
    EXPECT_EQ(read.chars, written.chars);
    EXPECT_EQ(read.heights, written.heights);
    EXPECT_EQ(read.whole, written.whole);
    // Asserted first because cv::norm throws on matrices of different sizes.
    ASSERT_EQ(read.shapes.size(), written.shapes.size());
    // NORM_INF is the largest absolute difference, so zero means that no float changed at all.
    EXPECT_EQ(cv::norm(read.shapes, written.shapes, cv::NORM_INF), 0.0);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST(GlyphTemplateCache, RefusesFilesThatAreNotTheseTemplates)
{
    TempFolder folder;
    const auto file = folder / "glyph-templates";
    ASSERT_TRUE(SaveGlyphTemplates(file, "key one", SmallRows()));
    const std::string good = Bytes(file);

    // Each damage function takes its own copy of the good bytes. The first two return it
    // unchanged, so only the key can cause the refusal; "key eno" is as long as "key one", so
    // comparing lengths would not be enough.
    const struct {
        const char* what;
        std::function<std::string(std::string)> damage;
        const char* key;
    } cases[] = {
        {"another key", [](std::string b) { return b; }, "key two"},
        {"a key of the same length", [](std::string b) { return b; }, "key eno"},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }, "key one"},
        {"a byte too many", [](std::string b) { return b + '\0'; }, "key one"},
        {"header only", [](std::string b) { return b.substr(0, 30); }, "key one"},
        {"empty", [](std::string) { return std::string(); }, "key one"},
        {"another magic", [](std::string b) { b[0] = 'X'; return b; }, "key one"},
        {"row count too large",
         [](std::string b) {
             // The row count follows the magic line, the key's length and the key.
             const size_t at = b.find("key one") + 7;
             // The fourth byte of the count: stored low byte first, 3 becomes 0x7f000003, over two
             // thousand million rows.
             b[at + 3] = '\x7f';
             return b;
         },
         "key one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replace(file, c.damage(good));
        GlyphTemplateRows rows;
        // A marker that shows whether a refused load cleared or partly filled the caller's rows.
        rows.chars = {U'x'};
        EXPECT_FALSE(LoadGlyphTemplates(file, c.key, rows));
        EXPECT_EQ(rows.chars, std::vector<char32_t>{U'x'}) << "rows changed by a refused file";
    }
    GlyphTemplateRows none;
    EXPECT_FALSE(LoadGlyphTemplates(folder / "missing", "key one", none));
}

TEST(GlyphTemplateCache, WritesNothingItCouldNotReadBack)
{
    TempFolder folder;
    GlyphTemplateRows uneven = SmallRows();
    // Leaves three characters but two heights.
    uneven.heights.pop_back();
    EXPECT_FALSE(SaveGlyphTemplates(folder / "a", "k", uneven));
    EXPECT_FALSE(SaveGlyphTemplates(folder / "b", "k", GlyphTemplateRows{}));
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b"));
}

TEST(GlyphTemplateCache, LivesInTheUsersCacheFolder)
{
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards saved
    // only tells whether the variable was set.
    const std::string restore = saved ? saved : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(GlyphTemplateCacheFile(), std::filesystem::path("/somewhere/cache/pellcapdesk/glyph-templates"));
    // A relative folder is not a cache folder: the home's .cache is used instead.
    setenv("XDG_CACHE_HOME", "relative", 1);
    // Without an absolute HOME there is no path to expect, so this check is left out.
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        EXPECT_EQ(GlyphTemplateCacheFile(), std::filesystem::path(home) / ".cache/pellcapdesk/glyph-templates");
    }
    // The checks above are EXPECTs, which carry on after a failure, so the variable is put back
    // either way. One that was unset is removed again, not left empty.
    if (saved)
        setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace pell::cardsdk
