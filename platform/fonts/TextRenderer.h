#pragma once
// Anti-aliased text rasteriser on FreeType, for pictures (watermarks, the demo
// camera's page). Qt-free.
//
// Sizes follow the character cell of Chinese Windows fonts: `cellHeight` is the
// full line height (ascent + descent) in pixels and `cellWidth` the width of a
// half-width character, so ideographs are two cells wide. A width of 0 keeps the
// face's own proportions. Characters missing from the chosen face are taken from a
// sans-serif face covering Simplified Chinese.
//
// Text is UTF-8; "\n" starts a new line; lines are left-aligned and separated by
// `lineSpacing` extra pixels. Output is an 8-bit coverage picture (0 = empty,
// 255 = fully covered), row 0 at the top.
//
// One renderer belongs to one thread at a time.

#include "platform/fonts/FontLookup.h"

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace pell {

// Character cell and line spacing of a picture watermark: width
// truncate(pictureWidth × 0.028), height truncate(width × 2.25), extra line spacing
// truncate(height × 0.5). A 2592-pixel-wide picture gets 72 × 162 and 81.
struct TextCell {
    int width = 0;
    int height = 0;
    int lineSpacing = 0;
    static TextCell ForWatermark(int pictureWidth);
};

class CTextRenderer {
public:
    // Starts with the default face (fontconfig's choice for an empty family name).
    CTextRenderer();
    ~CTextRenderer();
    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // Chooses the face for `family` through fontconfig (see FontLookup.h).
    // False when no usable face was found; the previous face then stays.
    bool SetFace(std::string_view family);

    // False for a height below 1 or a negative width (the size then stays).
    bool SetCellSize(int cellWidth, int cellHeight);
    void SetLineSpacing(int extraPixels) { lineSpacing_ = extraPixels < 0 ? 0 : extraPixels; }
    // Strengthens strokes by `pixels` (0 = regular weight).
    void SetEmbolden(double pixels) { embolden_ = pixels < 0 ? 0 : pixels; }

    // Width and height the text covers: the widest line by the number of lines
    // × cell height plus the spacing between them. 0 × 0 for an empty text.
    cv::Size MeasureText(std::string_view utf8);
    // The text as coverage, sized as MeasureText (cut at 32767 pixels each way); an
    // empty Mat for an empty text or when no face is set.
    cv::Mat RenderText(std::string_view utf8);

    bool IsReady() const;

private:
    struct Face;
    struct Library;
    struct Glyph;
    bool ScaleFace(Face& face) const;
    bool LoadGlyph(char32_t cp, Glyph& glyph, bool render);
    int LineAdvance(const std::u32string& line);

    std::unique_ptr<Library> library_;
    std::unique_ptr<Face> face_;
    std::unique_ptr<Face> fallback_;
    FontFile primary_;
    int cellWidth_ = 0;
    int cellHeight_ = 16;
    int lineSpacing_ = 0;
    double embolden_ = 0;
};

}  // namespace pell
