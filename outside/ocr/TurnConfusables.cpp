#include "outside/ocr/TurnConfusables.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pell {
namespace {

// Latin letters, digits and marks alike after a half turn (themselves or a partner:
// n/u, n/U, p/d, P/d, b/q, 6/9, M/W, m/w, L/7) or after a quarter turn (l, I, 1, |, -, =, o, x,
// +). L and 7 matter on Chinese pages too: the bent strokes of many characters come
// apart as pieces shaped like them. Other shapes that fit their reference turned are
// caught by the engine's shape check.
constexpr std::u32string_view kLatin = U"oOsSxXzZlIi1|nuUpPdbqHNMWmwL70689-=+_~:.,'\"`^*#%!()[]{}/\\<>";

// Alike another symbol after a quarter turn only (r/7, r/L); a word holding them is
// no other word turned, since a word turned a quarter stands on end.
constexpr std::u32string_view kLatinQuarterTurn = U"r";

// Chinese characters whose strokes stay a character when turned, by symmetry or as
// the turned form of another common character.
constexpr std::u32string_view kChinese =
    U"一二三十口日田目回工王土士中丰井亚申由甲出山凹凸门囗己已巳丁卜人入八儿几乂丨丶丿乙〇"
    U"—－–·。，、＝＋";

}  // namespace

bool ReadsValidWhenHalfTurned(uint32_t codePoint)
{
    const char32_t c = static_cast<char32_t>(codePoint);
    return kLatin.find(c) != std::u32string_view::npos || kChinese.find(c) != std::u32string_view::npos;
}

bool ReadsValidWhenTurned(uint32_t codePoint)
{
    return ReadsValidWhenHalfTurned(codePoint) ||
           kLatinQuarterTurn.find(static_cast<char32_t>(codePoint)) != std::u32string_view::npos;
}

}  // namespace pell
