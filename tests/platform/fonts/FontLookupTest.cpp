/*
 * Checks the lookup from a font family name to an installed font file, against the fonts of the
 * machine it runs on. The tests therefore need the WenQuanYi, AR PL UMing and DejaVu Sans faces to
 * be installed. ChineseFontFamilies serves as the yardstick for whether a matched or fallback face
 * can draw Chinese.
 */
#include "platform/fonts/FontLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace pell {
namespace {

bool CoversChinese(const FontFile& file)
{
    const auto families = ChineseFontFamilies();
    return std::find(families.begin(), families.end(), file.family) != families.end();
}

TEST(ChineseFontFamiliesTest, ListsInstalledChineseFacesSortedOnce)
{
    const auto families = ChineseFontFamilies();
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    // Equal names are neighbours in a sorted list, so this search finds any duplicate.
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    EXPECT_NE(std::find(families.begin(), families.end(), "WenQuanYi Zen Hei"), families.end());
    EXPECT_EQ(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

class WindowsFaceNameTest : public ::testing::TestWithParam<const char*> {};

// Faces of Chinese Windows documents are not installed here; each must still map to
// a face that has Chinese characters.
TEST_P(WindowsFaceNameTest, MapsToAnInstalledChineseFace)
{
    const FontFile file = MatchFontFamily(GetParam());
    ASSERT_FALSE(file.path.empty());
    EXPECT_TRUE(std::filesystem::exists(file.path)) << file.path;
    EXPECT_TRUE(CoversChinese(file)) << GetParam() << " → " << file.family;
}

INSTANTIATE_TEST_SUITE_P(Names, WindowsFaceNameTest,
                         ::testing::Values("宋体", "SimSun", "simsun", "微软雅黑", "黑体", "楷体", "NoSuchFace"));

TEST(MatchFontFamilyTest, SongStyleNamesPreferAMingFace)
{
    // rfind with start 0 can match only at the beginning, so this is a prefix test that accepts
    // any variant of the family.
    EXPECT_EQ(MatchFontFamily("宋体").family.rfind("AR PL UMing", 0), 0u) << MatchFontFamily("宋体").family;
}

TEST(MatchFontFamilyTest, KeepsAnInstalledFamily)
{
    // An exact match wins even without Chinese characters; the Chinese substitute is for names
    // that are not installed.
    EXPECT_EQ(MatchFontFamily("DejaVu Sans").family, "DejaVu Sans");
    EXPECT_EQ(MatchFontFamily("WenQuanYi Micro Hei").family, "WenQuanYi Micro Hei");
}

TEST(MatchFontFamilyTest, FallbackCoversChinese)
{
    EXPECT_TRUE(CoversChinese(FallbackFontFile()));
}

}  // namespace
}  // namespace pell
