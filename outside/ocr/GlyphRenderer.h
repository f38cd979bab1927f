#pragma once
// Draws reference glyphs of a character with FreeType in every installed text face,
// so a reading can be checked against the shape it claims.

#include <opencv2/core.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pell {

struct FontFace {
    std::string file;
    int index = 0;  // face within a collection file
};

class CGlyphRenderer {
public:
    // Every installed face of regular weight and upright style for Chinese or Latin
    // text (InstalledTextFaces).
    CGlyphRenderer();
    // Reference fonts looked up by family through fontconfig.
    explicit CGlyphRenderer(const std::vector<std::string>& families);
    ~CGlyphRenderer();
    CGlyphRenderer(const CGlyphRenderer&) = delete;
    CGlyphRenderer& operator=(const CGlyphRenderer&) = delete;

    bool HasFonts() const;
    // The ink of `codePoint` in every reference font that has it (8-bit, 0 = ink,
    // cropped to the ink); empty when none has it or it has no ink.
    const std::vector<cv::Mat>& Render(uint32_t codePoint);
    // The ink of a short UTF-8 text set on one line (advances and kerning of each
    // font) in every reference font that has all of its symbols; one symbol is drawn
    // as by Render.
    const std::vector<cv::Mat>& RenderText(const std::string& utf8);

private:
    void Open(const std::vector<FontFace>& faces);

    struct FreeType;
    std::unique_ptr<FreeType> ft_;
    std::map<uint32_t, std::vector<cv::Mat>> cache_;
    std::map<std::string, std::vector<cv::Mat>> textCache_;
};

// Font file of a family as fontconfig resolves it; empty when only a substitute exists.
std::string FontFileOfFamily(const std::string& family);

// The scalable faces fontconfig lists for Simplified Chinese or English in regular
// weight and upright style, one face per font file, in a stable order. Bold and
// italic faces are left out: a reading is compared with the plain shapes of text.
std::vector<FontFace> InstalledTextFaces();

}  // namespace pell
