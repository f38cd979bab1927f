#include "outside/cardsdk/AddressWords.h"

#include "platform/fonts/Utf8.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pell::cardsdk {
namespace {

// An address as read, the look-alikes of some of its characters, and what the picture
// of some characters is clearly like among the candidates asked for.
struct Case {
    const char* read;
    std::map<size_t, std::u32string> alike;
    std::map<size_t, char32_t> picture;
    const char* expected;
};

std::string Corrected(const Case& c)
{
    std::vector<MatchedGlyph> glyphs;
    for (char32_t ch : DecodeUtf8(c.read))
        glyphs.push_back({ch, {}});
    for (const auto& [at, alike] : c.alike)
        glyphs[at].alike = alike;
    CorrectAddressWords(glyphs, [&](size_t at, std::u32string_view candidates) -> char32_t {
        const auto found = c.picture.find(at);
        return found != c.picture.end() && candidates.find(found->second) != std::u32string_view::npos ? found->second
                                                                                                        : 0;
    });
    std::string out;
    for (const MatchedGlyph& g : glyphs)
        out += EncodeUtf8(g.c);
    return out;
}

// Misread words of house numbers are put right where the grammar and the pictures
// agree; where they leave a choice open, or nothing is amiss, the address stays.
TEST(AddressWords, MisreadCountersArePutRight)
{
    const Case cases[] = {
        // A building before a unit: the picture chooses among 幢, 栋, 座 …
        {"光华路153号5忒2单元935室", {}, {{8, U'幢'}}, "光华路153号5幢2单元935室"},
        {"光华路153号5忒2单元935室", {}, {}, "光华路153号5忒2单元935室"},
        {"光华路153号5忒2单元935室", {}, {{8, U'号'}}, "光华路153号5忒2单元935室"},  // no building word
        // Only 号 stands before 附.
        {"嵩山路64三附2号", {}, {}, "嵩山路64号附2号"},
        // 号附, 号楼 or 号院: the look-alikes choose.
        {"文昌巷7号财1号", {{5, U"财附贩"}}, {}, "文昌巷7号附1号"},
        {"文昌巷7号财1号", {}, {}, "文昌巷7号财1号"},
        // The last word: as the picture says, else 号, or 室 after a unit.
        {"文昌巷256屿", {}, {}, "文昌巷256号"},
        {"文昌巷256屿", {}, {{6, U'室'}}, "文昌巷256室"},
        {"枞阳路198号3幢1单元520宝", {}, {}, "枞阳路198号3幢1单元520室"},
        {"建设路12号B", {}, {}, "建设路12号B"},  // a building's letter
        // The street's last character: only as its look-alikes say.
        {"胜利西埠43-17号", {{3, U"埠巷卷"}}, {}, "胜利西巷43-17号"},
        {"胜利西埠43-17号", {}, {{3, U'巷'}}, "胜利西埠43-17号"},
        {"城关镇123号", {{2, U"镇路"}}, {}, "城关镇123号"},
        // Nothing amiss.
        {"李家村4组56号", {}, {}, "李家村4组56号"},
        {"人民路12号3栋1201室", {}, {}, "人民路12号3栋1201室"},
        {"天河路88号1501房", {}, {}, "天河路88号1501房"},
        {"解放北路", {}, {}, "解放北路"},
        {"", {}, {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Corrected(c), c.expected) << c.read;
}

}  // namespace
}  // namespace pell::cardsdk
