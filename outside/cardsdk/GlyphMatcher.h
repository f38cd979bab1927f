#pragma once
// A second opinion on the characters the recogniser read: each character's picture is
// compared with pictures of the characters of data/hanzi.txt that we render from the
// installed Chinese faces, in their own weight and emboldened, by the direction of its
// strokes on a coarse grid (a shape description that bears blur and the differences
// between faces).
//
// The recogniser's model holds only about 4,000 characters; rarer ones of names and
// places ("邕", "谯", "珺" …) come back as a look-alike it does hold. Where the picture
// is clearly nearer a character the recogniser cannot produce than the character it
// read, the matcher's character takes its place.

#include "outside/cardsdk/GlyphTemplates.h"
#include "outside/cardsdk/TextReader.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <string>
#include <vector>

namespace pell::cardsdk {

// A character as read and checked: the character chosen, and the characters whose
// pictures are about as like its picture (the chosen one among them).
struct MatchedGlyph {
    char32_t c = 0;
    std::u32string alike;
};

class CGlyphMatcher {
public:
    // `readable` tells which characters the recogniser can produce.
    explicit CGlyphMatcher(std::function<bool(char32_t)> readable) : readable_(std::move(readable)) {}

    // The characters of `glyphs`, read from `grey` (the picture the recogniser was
    // given, dark print on light), with every Chinese character replaced where its
    // picture matches a character the recogniser cannot produce clearly better than
    // the one it read. Other characters stay as read.
    std::u32string Correct(const cv::Mat& grey, const std::vector<ReadGlyph>& glyphs);
    // The same, with each character's look-alikes (empty for characters that are not
    // Chinese or whose picture could not be cut out).
    std::vector<MatchedGlyph> Match(const cv::Mat& grey, const std::vector<ReadGlyph>& glyphs);

private:
    std::function<bool(char32_t)> readable_;
    std::vector<char> unreadable_;  // per template row, made on first use
};

}  // namespace pell::cardsdk
