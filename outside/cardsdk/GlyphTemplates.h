#pragma once
// Pictures of the characters of data/hanzi.txt, rendered from the installed Chinese
// faces in their own weight and emboldened, each described by the direction of its
// strokes on a coarse grid: a shape description that bears blur and the differences
// between faces. The glyph matcher compares the characters it checks with them.

#include <opencv2/core/mat.hpp>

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

// The box of the ink of `ink` (non-zero pixels); empty when there is none.
cv::Rect InkBox(const cv::Mat& ink);

}  // namespace pell::cardsdk
