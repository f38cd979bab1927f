#include "outside/ocr/GlyphRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace pell {
namespace {

constexpr int kRenderSize = 64;

const std::vector<std::string>& DefaultFamilies()
{
    static const std::vector<std::string> families = {"WenQuanYi Micro Hei", "AR PL UMing CN", "DejaVu Sans",
                                                      "DejaVu Serif"};
    return families;
}

}  // namespace

struct CGlyphRenderer::FreeType {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    ~FreeType()
    {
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

CGlyphRenderer::CGlyphRenderer() : CGlyphRenderer(DefaultFamilies())
{
}

CGlyphRenderer::CGlyphRenderer(const std::vector<std::string>& families) : ft_(std::make_unique<FreeType>())
{
    if (FT_Init_FreeType(&ft_->library) != 0) {
        ft_->library = nullptr;
        return;
    }
    for (const std::string& family : families) {
        const std::string file = FontFileOfFamily(family);
        FT_Face face = nullptr;
        if (file.empty() || FT_New_Face(ft_->library, file.c_str(), 0, &face) != 0)
            continue;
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
    std::vector<cv::Mat>& glyphs = cache_[codePoint];
    for (FT_Face face : ft_->faces) {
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

}  // namespace pell
