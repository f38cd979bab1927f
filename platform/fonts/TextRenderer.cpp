/*
 * Draws UTF-8 text into an 8-bit coverage picture with FreeType. MeasureText and RenderText both
 * decode and split the text into lines, then load its glyphs one by one through LoadGlyph: once
 * for their advances, and a second time to render them. Both walk the same characters with the
 * same cell size, spacing and emboldening, so the picture fits what was measured. ScaleFace must
 * have run on a face before its glyphs are loaded, so it runs whenever a face is opened or the
 * cell size changes.
 */
#include "platform/fonts/TextRenderer.h"

#include "platform/fonts/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace pell {
namespace {

// Below 32767: OpenCV's geometric transforms refuse pictures with a side of 32767
// or more, and rendered text is turned and warped.
constexpr int kMaxRenderSide = 32766;

}  // namespace

// Each step starts from the truncated value before it: a width of 1000 gives 28, then 63, then 31.
// Below 36 pixels the cell width becomes 0 and so does the height, which SetCellSize refuses.
TextCell TextCell::ForWatermark(int pictureWidth)
{
    TextCell cell;
    cell.width = static_cast<int>(pictureWidth * 0.028);
    cell.height = static_cast<int>(cell.width * 2.25);
    cell.lineSpacing = static_cast<int>(cell.height * 0.5);
    return cell;
}

struct CTextRenderer::Library {
    FT_Library handle = nullptr;
    Library()
    {
        if (FT_Init_FreeType(&handle) != 0)
            handle = nullptr;
    }
    ~Library()
    {
        if (handle)
            FT_Done_FreeType(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct CTextRenderer::Face {
    FT_Face handle = nullptr;
    double ascent = 0;  // pixels from the top of the cell to the baseline
    Face(FT_Library library, const FontFile& file)
    {
        if (!library || file.path.empty() ||
            FT_New_Face(library, file.path.c_str(), file.index, &handle) != 0)
            handle = nullptr;
        // ScaleFace derives its scale from design units and LoadGlyph asks for outlines, so a
        // bitmap-only face counts as not opened.
        if (handle && !FT_IS_SCALABLE(handle)) {
            FT_Done_Face(handle);
            handle = nullptr;
        }
    }
    ~Face()
    {
        if (handle)
            FT_Done_Face(handle);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

struct CTextRenderer::Glyph {
    // Borrowed from the renderer; the loaded glyph itself sits in this face's single slot until
    // the next load overwrites it.
    Face* face = nullptr;
    FT_Pos advance = 0;  // 26.6 pixels
};

namespace {

// Gives at least one line, even for empty text, and a trailing "\n" adds an empty last line.
// Carriage returns are dropped, so "\r\n" counts as one break.
void LineSplit(const std::u32string& text, std::vector<std::u32string>& lines)
{
    lines.clear();
    lines.emplace_back();
    for (char32_t cp : text) {
        if (cp == U'\n')
            lines.emplace_back();
        else if (cp != U'\r')
            lines.back().push_back(cp);
    }
}

}  // namespace

CTextRenderer::CTextRenderer() : library_(std::make_unique<Library>())
{
    // A fallback that can't be opened is dropped altogether, so elsewhere a non-null fallback_
    // means a usable face.
    fallback_ = std::make_unique<Face>(library_->handle, FallbackFontFile());
    if (!fallback_->handle)
        fallback_.reset();
    else
        ScaleFace(*fallback_);
    SetFace("");
}

CTextRenderer::~CTextRenderer()
{
    // Faces first, then the library that made them.
    face_.reset();
    fallback_.reset();
    library_.reset();
}

bool CTextRenderer::IsReady() const
{
    return face_ && face_->handle;
}

bool CTextRenderer::SetFace(std::string_view family)
{
    FontFile file = MatchFontFamily(family);
    // The new face is opened and scaled on the side and replaces the old one only on success.
    auto face = std::make_unique<Face>(library_->handle, file);
    if (!face->handle)
        return false;
    ScaleFace(*face);
    face_ = std::move(face);
    primary_ = std::move(file);
    return true;
}

bool CTextRenderer::SetCellSize(int cellWidth, int cellHeight)
{
    if (cellHeight < 1 || cellWidth < 0)
        return false;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    if (face_)
        ScaleFace(*face_);
    if (fallback_)
        ScaleFace(*fallback_);
    return true;
}

// Converts the cell into FreeType's pixels per em. With an ascent of 1100, a descent of 300 and
// 1000 units per em, a cell height of 28 gives 28 × 1000 / 1400 = 20 pixels per em, and a baseline
// 1100 × 20 / 1000 = 22 pixels below the cell top.
bool CTextRenderer::ScaleFace(Face& face) const
{
    FT_Face f = face.handle;
    const double unitsPerEm = f->units_per_EM > 0 ? f->units_per_EM : 1000.0;
    double ascentUnits = f->ascender;
    // FreeType gives the descender as a negative number below the baseline; the sum further down
    // needs it positive.
    double descentUnits = -f->descender;
    // Windows sizes a cell by the OS/2 "win" metrics; use them where the face has them.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    double totalUnits = ascentUnits + descentUnits;
    if (totalUnits <= 0) {
        ascentUnits = unitsPerEm * 0.86;
        totalUnits = unitsPerEm;
    }
    const double yPpem = cellHeight_ * unitsPerEm / totalUnits;
    // The cell width is half an em, so it is doubled; 0 uses the vertical scale for both
    // directions.
    const double xPpem = cellWidth_ > 0 ? 2.0 * cellWidth_ : yPpem;
    face.ascent = ascentUnits * yPpem / unitsPerEm;
    // Sizes are in 1/64 point, and at 72 dpi a point is exactly one pixel.
    return FT_Set_Char_Size(f, std::lround(xPpem * 64), std::lround(yPpem * 64), 72, 72) == 0;
}

// Leaves the glyph in the slot of the face it came from, so callers must use it before the next
// call. Needs face_ to be set, which MeasureText checks through IsReady.
bool CTextRenderer::LoadGlyph(char32_t cp, Glyph& glyph, bool render)
{
    Face* chosen = face_.get();
    FT_UInt index = FT_Get_Char_Index(chosen->handle, cp);
    // Index 0 is the face's "missing glyph". If the fallback lacks the character too, index 0 of
    // the chosen face is loaded.
    if (index == 0 && fallback_) {
        if (FT_UInt other = FT_Get_Char_Index(fallback_->handle, cp); other != 0) {
            chosen = fallback_.get();
            index = other;
        }
    }
    FT_Face f = chosen->handle;
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
    glyph.face = chosen;
    glyph.advance = f->glyph->advance.x;
    // Must come before rendering, as it changes the outline. The advance grows by the same
    // strength, so thicker strokes don't run into the next glyph.
    if (embolden_ > 0 && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        const FT_Pos strength = std::lround(embolden_ * 64);
        FT_Outline_Embolden(&f->glyph->outline, strength);
        glyph.advance += strength;
    }
    if (render && FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    return true;
}

int CTextRenderer::LineAdvance(const std::u32string& line)
{
    FT_Pos pen = 0;
    Glyph glyph;
    for (char32_t cp : line)
        if (cp >= 0x20 && LoadGlyph(cp, glyph, false))
            pen += glyph.advance;
    // Rounds 26.6 up to whole pixels: a pen at 65/64 takes 2 pixels.
    return static_cast<int>((pen + 63) / 64);
}

cv::Size CTextRenderer::MeasureText(std::string_view utf8)
{
    if (!IsReady() || utf8.empty())
        return {0, 0};
    std::vector<std::u32string> lines;
    LineSplit(DecodeUtf8(utf8), lines);
    int width = 0;
    for (const auto& line : lines)
        width = std::max(width, LineAdvance(line));
    const int count = static_cast<int>(lines.size());
    // Spacing goes between lines only: two lines of height 16 with spacing 4 make 36.
    return {width, count * cellHeight_ + (count - 1) * lineSpacing_};
}

cv::Mat CTextRenderer::RenderText(std::string_view utf8)
{
    cv::Size size = MeasureText(utf8);
    if (size.width <= 0 || size.height <= 0)
        return {};
    // No picture is this large; a runaway text is cut rather than exhausting memory.
    size.width = std::min(size.width, kMaxRenderSide);
    size.height = std::min(size.height, kMaxRenderSide);
    cv::Mat coverage(size, CV_8UC1, cv::Scalar(0));
    std::vector<std::u32string> lines;
    LineSplit(DecodeUtf8(utf8), lines);
    Glyph glyph;
    for (size_t l = 0; l < lines.size(); ++l) {
        const int cellTop = static_cast<int>(l) * (cellHeight_ + lineSpacing_);
        // Fallback glyphs also sit on the primary face's baseline, so mixed lines stay level.
        const int baseline = cellTop + static_cast<int>(std::lround(face_->ascent));
        FT_Pos pen = 0;
        for (char32_t cp : lines[l]) {
            if (cp < 0x20 || !LoadGlyph(cp, glyph, true))
                continue;
            const FT_GlyphSlot slot = glyph.face->handle->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            // The bearing can be negative, and ink can reach beyond the measured advance; the row
            // and column checks below clip such pixels.
            const int left = static_cast<int>(pen / 64) + slot->bitmap_left;
            const int top = baseline - slot->bitmap_top;
            for (int y = 0; y < static_cast<int>(bitmap.rows); ++y) {
                const int row = top + y;
                if (row < 0 || row >= size.height)
                    continue;
                const uint8_t* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
                uint8_t* dst = coverage.ptr<uint8_t>(row);
                for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
                    const int column = left + x;
                    // Taking the maximum keeps a neighbour's ink where two glyph bitmaps overlap.
                    if (column >= 0 && column < size.width)
                        dst[column] = std::max(dst[column], src[x]);
                }
            }
            pen += glyph.advance;
        }
    }
    return coverage;
}

}  // namespace pell
