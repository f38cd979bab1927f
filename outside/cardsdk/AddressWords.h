#pragma once
// The words that follow the streets and villages of an address — house numbers and
// their counters: 7号, 7号附1号, 5幢2单元935室, 4组56号. Their grammar is narrow, so a
// misread counter can be put right where the grammar says which word must stand there
// and the character's picture, or the grammar alone, tells which word it is.

#include "outside/cardsdk/GlyphMatcher.h"
#include "outside/cardsdk/TextReader.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace pell::cardsdk {

// Which of `candidates` the picture of the glyph at `index` is clearly most like; 0
// when it is not clearly like one.
using Likeliest = std::function<char32_t(size_t index, std::u32string_view candidates)>;

// Puts right, in the glyphs of an address (digits as ASCII), the counters between and
// after its numbers and the last character of the street or village before the first
// number:
//  - what stands between two numbers that is no counter (号, 组, 幢, 单元, 号附 …; a
//    building's before a unit) becomes the counter one character away that the
//    character's look-alikes or else `likeliest` name, or, where only one counter is
//    one character away ("?附" is "号附"), that one;
//  - one character after the last number that cannot end an address (号, 室, 组 …)
//    becomes the one its picture is like, else 室 after a unit's number (单元…室) and
//    号 elsewhere;
//  - the character before the first number ends a street, lane or village (路, 街, 巷,
//    村 …): one that cannot becomes the one such word its picture looks like.
// Characters the rules do not reach stay as read.
void CorrectAddressWords(std::vector<MatchedGlyph>& glyphs, const Likeliest& likeliest);

// Whether the address's numbers and their words follow that grammar: it ends in a
// number and one of the words that can end it, every run between two numbers is a
// counter, and what stands before the first number can end a street or village. An
// address without numbers does not.
bool AddressWordsParse(const std::vector<MatchedGlyph>& glyphs);

// A Likeliest for glyphs read from `grey` (dark print on light): each glyph's picture
// is cut between its neighbours on its line and compared with the templates of the
// candidates. `glyphs` must live as long as the result.
Likeliest PictureLikeness(const cv::Mat& grey, const std::vector<ReadGlyph>& glyphs);

}  // namespace pell::cardsdk
