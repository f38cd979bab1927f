/*
 * Draws characters and short texts as dark-on-white images, one for each opened font face that can
 * supply them, and caches the results. The faces are chosen through fontconfig, from the installed
 * fonts or from family names, and opened in FreeType once at construction. A single code point
 * goes through Render, while RenderText lays out longer texts from the same faces. Drawing
 * overwrites the glyph slot inside each face and fills the caches, so calls on one renderer must
 * not overlap.
 */
#include "outside/ocr/GlyphRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/fonts/Utf8.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>

namespace pell {
namespace {

constexpr int kRenderSize = 64;
// Texts met while reading are few per page but unbounded over a session.
constexpr size_t kMostCachedTexts = 4096;

std::vector<FontFace> FacesOfFamilies(const std::vector<std::string>& families)
{
    std::vector<FontFace> faces;
    for (const std::string& family : families) {
        std::string file = FontFileOfFamily(family);
        if (!file.empty())
            faces.push_back({std::move(file), 0});
    }
    return faces;
}

// Demands the exact language and territory: a font that lists only zh-tw does not pass for zh-cn.
// The language set still belongs to the pattern and is not freed here.
bool CoversLanguage(FcPattern* font, const char* language)
{
    FcLangSet* languages = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
           FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual;
}

}  // namespace

struct CGlyphRenderer::FreeType {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    ~FreeType()
    {
        // Faces go before the library, because FT_Done_FreeType also destroys the faces still open
        // in it.
        for (FT_Face face : faces)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

std::string FontFileOfFamily(const std::string& family)
{
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern)
        return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns the nearest font even when the family is not installed, so the name is
    // compared below and a substitute gives an empty path. The substitutions above have to run
    // before it.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* matchedFamily = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            family == reinterpret_cast<const char*>(matchedFamily))
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

std::vector<FontFace> InstalledTextFaces()
{
    std::vector<FontFace> faces;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_LANG, FC_WEIGHT, FC_SLANT, FC_SCALABLE, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        return faces;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        int index = 0, weight = 0, slant = 0;
        FcBool scalable = FcFalse;
        // A font lacking one of these values, or holding a weight range where an integer is asked
        // for, is passed over.
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch ||
            FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch ||
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        if (!scalable || slant != FC_SLANT_ROMAN || weight < FC_WEIGHT_BOOK || weight > FC_WEIGHT_MEDIUM)
            continue;
        if (!CoversLanguage(font, "zh-cn") && !CoversLanguage(font, "en"))
            continue;
        faces.push_back({reinterpret_cast<const char*>(file), index});
    }
    // One face per file (the first of a collection), in file order.
    std::sort(faces.begin(), faces.end(),
              [](const FontFace& a, const FontFace& b) { return std::tie(a.file, a.index) < std::tie(b.file, b.index); });
    // After the sort the lowest index comes first within a file, so a.ttc with passing faces 2 and
    // 0 keeps face 0.
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const FontFace& a, const FontFace& b) { return a.file == b.file; }),
                faces.end());
    return faces;
}

CGlyphRenderer::CGlyphRenderer() : ft_(std::make_unique<FreeType>())
{
    Open(InstalledTextFaces());
}

CGlyphRenderer::CGlyphRenderer(const std::vector<std::string>& families) : ft_(std::make_unique<FreeType>())
{
    Open(FacesOfFamilies(families));
}

void CGlyphRenderer::Open(const std::vector<FontFace>& faces)
{
    // On failure no face is opened: HasFonts is then false, Render gives empty lists and the
    // destructor skips the null library.
    if (FT_Init_FreeType(&ft_->library) != 0) {
        ft_->library = nullptr;
        return;
    }
    for (const FontFace& wanted : faces) {
        FT_Face face = nullptr;
        if (FT_New_Face(ft_->library, wanted.file.c_str(), wanted.index, &face) != 0)
            continue;
        // Width 0 means the same as the height, so the em square is 64 pixels each way.
        FT_Set_Pixel_Sizes(face, 0, kRenderSize);
        ft_->faces.push_back(face);
    }
}

CGlyphRenderer::~CGlyphRenderer() = default;

bool CGlyphRenderer::HasFonts() const
{
    return !ft_->faces.empty();
}

const std::vector<cv::Mat>& CGlyphRenderer::Render(uint32_t codePoint)
{
    auto found = cache_.find(codePoint);
    if (found != cache_.end())
        return found->second;
    // The entry is made before drawing, so a code point no face covers is remembered as an empty
    // list. Faces that fail leave no gap, so a position in the list does not identify a face.
    std::vector<cv::Mat>& glyphs = cache_[codePoint];
    for (FT_Face face : ft_->faces) {
        // Index 0 is the font's missing-glyph symbol, which would otherwise be drawn as if it were
        // the character.
        if (FT_Get_Char_Index(face, codePoint) == 0 || FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        // Coverage rows with FreeType's pitch, inverted to dark ink on white.
        cv::Mat ink(int(bitmap.rows), int(bitmap.width), CV_8UC1);
        for (int y = 0; y < ink.rows; ++y) {
            const unsigned char* src = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            unsigned char* dst = ink.ptr<unsigned char>(y);
            for (int x = 0; x < ink.cols; ++x)
                dst[x] = static_cast<unsigned char>(255 - src[x]);
        }
        glyphs.push_back(ink);
    }
    return glyphs;
}

const std::vector<cv::Mat>& CGlyphRenderer::RenderText(const std::string& utf8)
{
    const std::u32string codePoints = DecodeUtf8(utf8);
    if (codePoints.size() == 1)
        return Render(codePoints[0]);
    auto found = textCache_.find(utf8);
    if (found != textCache_.end())
        return found->second;
    // Clearing frees the lists handed out earlier, so a reference from this function must not be
    // kept across later calls. It comes before the new entry is made, which therefore survives.
    if (textCache_.size() >= kMostCachedTexts)
        textCache_.clear();
    std::vector<cv::Mat>& texts = textCache_[utf8];
    if (codePoints.empty())
        return texts;
    for (FT_Face face : ft_->faces) {
        // Coverage of each symbol at its pen position on the baseline.
        struct Placed {
            cv::Mat coverage;
            int left, top;
        };
        std::vector<Placed> placed;
        int pen = 0;
        FT_UInt previous = 0;
        bool complete = true;
        for (const char32_t cp : codePoints) {
            const FT_UInt index = FT_Get_Char_Index(face, cp);
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 ||
                face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
                complete = false;
                break;
            }
            if (previous && FT_HAS_KERNING(face)) {
                FT_Vector kerning{};
                // Kerning and advances are in 1/64 pixel: a kerning of -128 moves the pen back 2
                // pixels.
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning) == 0)
                    pen += int(kerning.x >> 6);
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            cv::Mat coverage(int(bitmap.rows), int(bitmap.width), CV_8UC1);
            // The copy is needed because the next FT_Load_Glyph overwrites the slot's bitmap.
            for (int y = 0; y < coverage.rows; ++y)
                std::memcpy(coverage.ptr(y), bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch, bitmap.width);
            // bitmap_top counts upwards from the baseline while rows count down, so a top of 45
            // becomes row -45.
            placed.push_back({coverage, pen + face->glyph->bitmap_left, -face->glyph->bitmap_top});
            pen += int(face->glyph->advance.x >> 6);
            previous = index;
        }
        if (!complete)
            continue;
        // Bounds of the inked symbols: one at 3 with width 30 and one at 39 with width 28 give x0
        // = 3, x1 = 67 and an image 64 wide. Blank symbols such as spaces only move the pen.
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const Placed& p : placed) {
            if (p.coverage.empty())
                continue;
            x0 = std::min(x0, p.left);
            y0 = std::min(y0, p.top);
            x1 = std::max(x1, p.left + p.coverage.cols);
            y1 = std::max(y1, p.top + p.coverage.rows);
        }
        // With nothing inked the bounds keep their start values, and leaving here avoids
        // subtracting them.
        if (x1 <= x0 || y1 <= y0)
            continue;
        cv::Mat coverage(y1 - y0, x1 - x0, CV_8UC1, cv::Scalar(0));
        for (const Placed& p : placed) {
            if (p.coverage.empty())
                continue;
            cv::Mat target = coverage(cv::Rect(p.left - x0, p.top - y0, p.coverage.cols, p.coverage.rows));
            // `target` is a view into `coverage`. Taking the maximum keeps a neighbour's ink where
            // kerned boxes overlap; a plain copy would erase it with blank pixels.
            cv::max(target, p.coverage, target);
        }
        texts.push_back(255 - coverage);
    }
    return texts;
}

}  // namespace pell
