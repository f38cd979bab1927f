#pragma once
// Draws reference glyphs of a character with FreeType, in a sans and a serif style
// for Chinese and for Latin text, so a reading can be checked against the shape it
// claims.

#include <opencv2/core.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pell {

class CGlyphRenderer {
public:
    // Reference fonts are looked up by family through fontconfig.
    CGlyphRenderer();
    explicit CGlyphRenderer(const std::vector<std::string>& families);
    ~CGlyphRenderer();
    CGlyphRenderer(const CGlyphRenderer&) = delete;
    CGlyphRenderer& operator=(const CGlyphRenderer&) = delete;

    bool HasFonts() const;
    // The ink of `codePoint` in every reference font that has it (8-bit, 0 = ink,
    // cropped to the ink); empty when none has it or it has no ink.
    const std::vector<cv::Mat>& Render(uint32_t codePoint);

private:
    struct FreeType;
    std::unique_ptr<FreeType> ft_;
    std::map<uint32_t, std::vector<cv::Mat>> cache_;
};

// Font file of a family as fontconfig resolves it; empty when only a substitute exists.
std::string FontFileOfFamily(const std::string& family);

}  // namespace pell
