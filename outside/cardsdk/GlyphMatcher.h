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

#include "outside/cardsdk/TextReader.h"

#include <opencv2/core/mat.hpp>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pell::cardsdk {

// Shape description of one character's picture: `ink` is 8-bit, non-zero where the
// character is printed. An empty Mat when there is no ink.
cv::Mat GlyphShape(const cv::Mat& ink);

class CGlyphTemplates {
public:
    // Renders every character of data/hanzi.txt in each installed Chinese face, in the
    // face's weight and emboldened; the first call in a process does the work (or
    // reads the templates the last run kept).
    static const CGlyphTemplates& Shared();

    bool Empty() const { return shapes_.empty(); }
    size_t Size() const { return chars_.size(); }
    char32_t Character(size_t row) const { return chars_[row]; }
    // Similarity (cosine, −1 … 1) of each of `shapes` (one row a shape) to every
    // template: one row a shape, one column a template.
    cv::Mat Similarities(const cv::Mat& shapes) const;
    // Height of the template's ink as a share of its face's tall characters.
    float HeightShare(size_t row) const { return heights_[row]; }
    // Whether the template is a whole character rather than a narrow component that
    // is never printed alone ("阝", "氵", "丿" …).
    bool Whole(size_t row) const { return whole_[row] != 0; }
    // Whether the template is an emboldened one: the first half of the rows are the
    // faces' own weight, the second half the same characters emboldened.
    bool Bold(size_t row) const { return row >= chars_.size() / 2; }
    // Rows of `c`'s templates; empty when `c` has none.
    const std::vector<int>& Rows(char32_t c) const;

private:
    CGlyphTemplates();
    cv::Mat shapes_;  // one row a template
    std::vector<char32_t> chars_;
    std::vector<float> heights_;
    std::vector<char> whole_;
    std::unordered_map<char32_t, std::vector<int>> rows_;
};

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
