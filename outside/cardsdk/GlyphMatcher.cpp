#include "outside/cardsdk/GlyphMatcher.h"

#include "outside/cardsdk/GlyphTemplateCache.h"
#include "outside/cardsdk/HanziData.h"
#include "platform/fonts/FontLookup.h"
#include "platform/fonts/TextRenderer.h"
#include "platform/fonts/Utf8.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace pell::cardsdk {
namespace {

constexpr int kSide = 32;        // the character is fitted into kSide × kSide
constexpr int kGrid = 8;         // stroke directions are pooled on kGrid × kGrid
constexpr int kDirections = 4;   // horizontal, rising, vertical, falling
constexpr int kShapeLength = kGrid * kGrid * kDirections;
static_assert(kShapeLength % 8 == 0, "similarities are summed eight at a time");
constexpr int kRenderHeight = 64;
// Every template is also made emboldened: dilated with a disc this many pixels across
// at the rendering's size.
constexpr int kBolden = 5;
// A line is matched with the emboldened templates when its characters as read are
// this much likelier in them.
constexpr float kBoldLead = 0.005f;
constexpr double kMostStretch = 1.25;

// How much nearer a character the recogniser cannot produce must be than the one it
// read before it takes its place.
constexpr float kMargin = 0.01f;
// A picture less like any character than this is a stain or a cut character.
constexpr float kLeast = 0.955f;
// A picture less like the character read than this may hold a character cut wrongly;
// a replacement must then be likelier still.
constexpr float kCutDoubt = 0.9f;
constexpr float kLeastAfterDoubt = 0.965f;
// Neighbouring cells at least this like their characters show the line cut well.
constexpr float kNeighboursCutWell = 0.92f;
// A character the recogniser can produce but did not takes the place of the one it
// read only on stronger evidence.
constexpr float kMarginReadable = 0.02f;
constexpr float kLeastReadable = 0.97f;
// A character's height, as a share of the line's tall characters, may differ this much
// from its template's.
constexpr float kHeightTolerance = 0.15f;
// Characters at most this much less like a picture than the best are its look-alikes,
// the likest few of them.
constexpr float kAlike = 0.03f;
constexpr size_t kMostAlike = 12;
// Templates narrower than this share of their face's wide characters are components.
constexpr float kNarrowest = 0.6f;

bool IsHanzi(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// Chinese characters are of one width; digits and Latin letters about half of it.
double RelativeWidth(char32_t c)
{
    return IsHanzi(c) ? 1.0 : 0.55;
}

// The column range each glyph of one line covers. The recogniser's own boxes mark a
// character's place but often only a part of it (the right half of "梓"), so the
// line's ink is cut at its empty columns into pieces, and the pieces are grouped into
// exactly as many cells as glyphs were read: each cell about as wide as its character
// should be, and holding the glyph's box. Empty when the pieces cannot be grouped so.
std::vector<cv::Range> CharacterCells(const cv::Mat& ink, int top, int bottom, const std::vector<const ReadGlyph*>& line)
{
    std::vector<cv::Range> pieces;
    const cv::Mat rows = ink.rowRange(top, bottom);
    int start = -1;
    for (int x = 0; x <= rows.cols; ++x) {
        const bool inked = x < rows.cols && cv::countNonZero(rows.col(x)) > 0;
        if (inked && start < 0)
            start = x;
        if (!inked && start >= 0) {
            pieces.push_back({start, x});
            start = -1;
        }
    }
    const size_t glyphCount = line.size(), pieceCount = pieces.size();
    if (pieceCount < glyphCount || glyphCount == 0)
        return {};
    double relative = 0;
    for (const ReadGlyph* g : line)
        relative += RelativeWidth(g->c);
    const double unit = (pieces.back().end - pieces.front().start) / relative;
    const double height = bottom - top;
    const auto cost = [&](size_t first, size_t end, size_t glyph) {
        const int left = pieces[first].start, right = pieces[end - 1].end;
        const double off = (right - left - RelativeWidth(line[glyph]->c) * unit) / height;
        const cv::Rect& box = line[glyph]->box;
        const double centre = box.x + box.width / 2.0;
        const bool holds = centre >= left - height * 0.3 && centre <= right + height * 0.3;
        return off * off + (holds ? 0.0 : 1.0);
    };
    constexpr double kNone = 1e18;
    constexpr size_t kMostPieces = 10;
    // best[p][g]: least cost of the first p pieces in the first g cells.
    std::vector<std::vector<double>> best(pieceCount + 1, std::vector<double>(glyphCount + 1, kNone));
    std::vector<std::vector<size_t>> from(pieceCount + 1, std::vector<size_t>(glyphCount + 1, 0));
    best[0][0] = 0;
    for (size_t p = 1; p <= pieceCount; ++p)
        for (size_t g = 1; g <= std::min(p, glyphCount); ++g)
            for (size_t first = p - 1; first + 1 >= g && p - first <= kMostPieces; --first) {
                if (best[first][g - 1] < kNone) {
                    const double c = best[first][g - 1] + cost(first, p, g - 1);
                    if (c < best[p][g]) {
                        best[p][g] = c;
                        from[p][g] = first;
                    }
                }
                if (first == 0)
                    break;
            }
    if (best[pieceCount][glyphCount] >= kNone)
        return {};
    std::vector<cv::Range> cells(glyphCount);
    for (size_t p = pieceCount, g = glyphCount; g > 0; --g) {
        const size_t first = from[p][g];
        cells[g - 1] = {pieces[first].start, pieces[p - 1].end};
        p = first;
    }
    return cells;
}

cv::Rect InkBox(const cv::Mat& ink)
{
    return ink.empty() ? cv::Rect() : cv::boundingRect(ink);
}

}  // namespace

cv::Mat GlyphShape(const cv::Mat& ink)
{
    const cv::Rect box = InkBox(ink);
    if (box.empty())
        return {};
    // Fitted to the square keeping its proportions, except that the narrower side is
    // stretched by up to a quarter: condensed and wide faces then look alike.
    const double scale = double(kSide - 4) / std::max(box.width, box.height);
    const auto side = [&](int length) {
        return std::max(1, std::min(kSide - 4, int(std::lround(length * scale * kMostStretch))));
    };
    const cv::Size fitted(box.width >= box.height ? kSide - 4 : side(box.width),
                          box.height >= box.width ? kSide - 4 : side(box.height));
    cv::Mat glyph, canvas = cv::Mat::zeros(kSide, kSide, CV_32F);
    ink(box).convertTo(glyph, CV_32F, 1.0 / 255);
    cv::threshold(glyph, glyph, 0, 1, cv::THRESH_BINARY);
    cv::resize(glyph, glyph, fitted, 0, 0, cv::INTER_AREA);
    glyph.copyTo(canvas(cv::Rect((kSide - fitted.width) / 2, (kSide - fitted.height) / 2, fitted.width, fitted.height)));
    cv::GaussianBlur(canvas, canvas, cv::Size(0, 0), 1.0);
    cv::Mat dx, dy;
    cv::Sobel(canvas, dx, CV_32F, 1, 0);
    cv::Sobel(canvas, dy, CV_32F, 0, 1);
    // Each pixel's gradient split between the two nearest of four directions (modulo
    // a half turn, so both edges of a stroke count alike).
    std::vector<cv::Mat> planes(kDirections);
    for (cv::Mat& p : planes)
        p = cv::Mat::zeros(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float gx = dx.at<float>(y, x), gy = dy.at<float>(y, x);
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            if (magnitude < 1e-4f)
                continue;
            double angle = std::atan2(gy, gx);
            if (angle < 0)
                angle += CV_PI;
            const double position = angle / (CV_PI / kDirections);
            const int first = int(position) % kDirections;
            const float share = float(position - std::floor(position));
            planes[size_t(first)].at<float>(y, x) += magnitude * (1 - share);
            planes[size_t((first + 1) % kDirections)].at<float>(y, x) += magnitude * share;
        }
    cv::Mat shape(1, kShapeLength, CV_32F);
    float* out = shape.ptr<float>();
    for (cv::Mat& p : planes) {
        cv::GaussianBlur(p, p, cv::Size(0, 0), 2.0);
        cv::Mat pooled;
        cv::resize(p, pooled, cv::Size(kGrid, kGrid), 0, 0, cv::INTER_AREA);
        for (int i = 0; i < kGrid * kGrid; ++i)
            *out++ = std::sqrt(std::max(0.0f, pooled.at<float>(i / kGrid, i % kGrid)));
    }
    const double norm = cv::norm(shape);
    if (norm < 1e-6)
        return {};
    return shape / norm;
}

const CGlyphTemplates& CGlyphTemplates::Shared()
{
    static const CGlyphTemplates templates;
    return templates;
}

namespace {

// The templates of one face, or of a run of its characters.
struct FaceTemplates {
    std::vector<char32_t> chars;
    std::vector<cv::Mat> shapes;
    std::vector<cv::Mat> boldShapes;  // the same characters emboldened
    std::vector<float> heights;       // of the ink, in pixels until FinishFace
    std::vector<float> widths;
    std::vector<char> whole;
};

// Renders `characters` and describes each in the face's weight and emboldened.
FaceTemplates RenderCharacters(CTextRenderer& renderer, std::u32string_view characters)
{
    FaceTemplates face;
    const cv::Mat disc = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(kBolden, kBolden));
    for (char32_t c : characters) {
        cv::Mat coverage = renderer.RenderText(EncodeUtf8(c));
        if (coverage.empty())
            continue;
        cv::threshold(coverage, coverage, 127, 255, cv::THRESH_BINARY);
        cv::Mat shape = GlyphShape(coverage);
        if (shape.empty())
            continue;
        const cv::Rect ink = InkBox(coverage);
        face.chars.push_back(c);
        face.shapes.push_back(shape);
        face.heights.push_back(float(ink.height));
        face.widths.push_back(float(ink.width));
        // The same character emboldened: print photographed out of focus or with ink
        // spread, and bold faces, have strokes far thicker than the face's own, which
        // moves the stroke edges the shape description counts. The rendering is
        // dilated rather than rendered again.
        cv::Mat bold;
        cv::dilate(coverage, bold, disc);
        cv::Mat boldShape = GlyphShape(bold);
        face.boldShapes.push_back(boldShape.empty() ? shape : boldShape);
    }
    return face;
}

// Heights as shares of the face's tall characters and the whole flags from widths
// (against the 95th percentile of each).
void FinishFace(FaceTemplates& face)
{
    if (face.chars.empty())
        return;
    const auto high = [](std::vector<float> values) {
        std::sort(values.begin(), values.end());
        return std::max(1.0f, values[values.size() * 95 / 100]);
    };
    const float tall = high(face.heights), wide = high(face.widths);
    for (float& h : face.heights)
        h /= tall;
    face.whole.clear();
    for (float w : face.widths)
        face.whole.push_back(w >= kNarrowest * wide ? 1 : 0);
}

FaceTemplates RenderFace(CTextRenderer& renderer, std::u32string_view characters)
{
    FaceTemplates face = RenderCharacters(renderer, characters);
    FinishFace(face);
    return face;
}

// The cell of every glyph, line by line (each line's rows spanned by its Chinese
// characters), and the height of its ink as a share of the line's tall characters. The
// glyphs of a line that cannot be cut keep empty cells.
void PlaceCells(const cv::Mat& ink, const std::vector<ReadGlyph>& glyphs, std::vector<cv::Rect>& cells,
                std::vector<float>& shares)
{
    for (size_t first = 0; first < glyphs.size();) {
        size_t end = first + 1;
        while (end < glyphs.size() && !glyphs[end].startsLine)
            ++end;
        int top = ink.rows, bottom = 0;
        std::vector<const ReadGlyph*> line;
        for (size_t i = first; i < end; ++i) {
            line.push_back(&glyphs[i]);
            if (IsHanzi(glyphs[i].c)) {
                top = std::min(top, std::max(0, glyphs[i].box.y));
                bottom = std::max(bottom, std::min(ink.rows, glyphs[i].box.br().y));
            }
        }
        if (bottom - top >= 6) {
            const std::vector<cv::Range> columns = CharacterCells(ink, top, bottom, line);
            int tall = 0;
            for (size_t i = 0; i < columns.size(); ++i) {
                cells[first + i] = cv::Rect(columns[i].start, top, columns[i].size(), bottom - top);
                if (IsHanzi(glyphs[first + i].c))
                    tall = std::max(tall, InkBox(ink(cells[first + i])).height);
            }
            for (size_t i = 0; i < columns.size(); ++i)
                shares[first + i] = float(InkBox(ink(cells[first + i])).height) / float(std::max(1, tall));
        }
        first = end;
    }
}

}  // namespace

namespace {

// A face the templates are rendered from.
struct TemplateFace {
    std::string family;
    FontFile file;
};

// The templates of every face, one face after the other. Each face's characters are
// split into runs rendered on the worker threads, each run with a renderer of its own.
GlyphTemplateRows RenderTemplates(const std::vector<TemplateFace>& faceList, const std::u32string& characters)
{
    constexpr size_t kRun = 512;
    const size_t runs = (characters.size() + kRun - 1) / kRun;
    std::vector<FaceTemplates> parts(faceList.size() * runs);
    cv::parallel_for_(cv::Range(0, int(parts.size())), [&](const cv::Range& range) {
        for (int part = range.start; part < range.end; ++part) {
            const size_t face = size_t(part) / runs, run = size_t(part) % runs;
            CTextRenderer renderer;
            if (renderer.SetFace(faceList[face].family) && renderer.SetCellSize(0, kRenderHeight))
                parts[size_t(part)] = RenderCharacters(renderer, std::u32string_view(characters).substr(run * kRun, kRun));
        }
    });
    std::vector<FaceTemplates> faces(faceList.size());
    for (size_t face = 0; face < faces.size(); ++face) {
        FaceTemplates& f = faces[face];
        for (size_t run = 0; run < runs; ++run) {
            FaceTemplates& p = parts[face * runs + run];
            f.chars.insert(f.chars.end(), p.chars.begin(), p.chars.end());
            f.shapes.insert(f.shapes.end(), p.shapes.begin(), p.shapes.end());
            f.boldShapes.insert(f.boldShapes.end(), p.boldShapes.begin(), p.boldShapes.end());
            f.heights.insert(f.heights.end(), p.heights.begin(), p.heights.end());
            f.widths.insert(f.widths.end(), p.widths.begin(), p.widths.end());
        }
        FinishFace(f);
    }
    // The regular templates of all faces first, then the same rows emboldened.
    GlyphTemplateRows rows;
    std::vector<cv::Mat> shapes;
    for (const bool bold : {false, true})
        for (FaceTemplates& face : faces) {
            rows.chars.insert(rows.chars.end(), face.chars.begin(), face.chars.end());
            rows.heights.insert(rows.heights.end(), face.heights.begin(), face.heights.end());
            rows.whole.insert(rows.whole.end(), face.whole.begin(), face.whole.end());
            const std::vector<cv::Mat>& faceShapes = bold ? face.boldShapes : face.shapes;
            shapes.insert(shapes.end(), faceShapes.begin(), faceShapes.end());
        }
    if (!shapes.empty())
        cv::vconcat(shapes, rows.shapes);
    return rows;
}

// What the templates are made from, as the cache's key: the shape's size, the
// characters and every face's file with its size and time of change.
std::string TemplateKey(std::string_view characters, const std::vector<TemplateFace>& faces)
{
    std::string key = "shape " + std::to_string(kShapeLength) + " side " + std::to_string(kSide) + " render " +
                      std::to_string(kRenderHeight) + " bolden " + std::to_string(kBolden) + "\ncharacters " +
                      std::string(characters) + "\n";
    for (const TemplateFace& face : faces) {
        const FontFile& file = face.file;
        struct stat status {};
        if (::stat(file.path.c_str(), &status) != 0)
            return {};
        key += "face " + file.path + " " + std::to_string(file.index) + " " + std::to_string(status.st_size) + " " +
               std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) + "\n";
    }
    return key;
}

// Whether cached templates are what this build renders: the first face's first
// template, rendered now, must equal the stored one. A change of the shape description
// without a change of the key is caught so.
bool SameAsRendered(const GlyphTemplateRows& rows, CTextRenderer& renderer, const std::u32string& characters)
{
    const FaceTemplates first = RenderFace(renderer, characters.substr(0, 1));
    if (first.chars.empty() || rows.chars.empty() || rows.chars.front() != first.chars.front() ||
        rows.shapes.cols != first.shapes.front().cols)
        return false;
    return cv::norm(rows.shapes.row(0), first.shapes.front(), cv::NORM_INF) < 1e-5;
}

// Whether `rows` hold the regular templates and then the same characters emboldened.
bool RegularThenBold(const GlyphTemplateRows& rows)
{
    const size_t half = rows.chars.size() / 2;
    const auto middle = rows.chars.begin() + std::ptrdiff_t(half);
    return rows.chars.size() % 2 == 0 && std::equal(rows.chars.begin(), middle, middle);
}

}  // namespace

CGlyphTemplates::CGlyphTemplates()
{
    std::u32string characters;
    for (char32_t c : DecodeUtf8(kHanzi))
        if (IsHanzi(c))
            characters += c;
    // One face per font file (the families of one collection share their outlines).
    std::set<std::string> paths;
    std::vector<TemplateFace> faces;
    std::unique_ptr<CTextRenderer> first;
    for (const std::string& family : ChineseFontFamilies()) {
        const FontFile file = MatchFontFamily(family);
        if (file.path.empty() || !paths.insert(file.path).second)
            continue;
        auto renderer = std::make_unique<CTextRenderer>();
        if (renderer->SetFace(family) && renderer->SetCellSize(0, kRenderHeight)) {
            faces.push_back({family, file});
            if (!first)
                first = std::move(renderer);
        }
    }
    if (faces.empty() || characters.empty())
        return;
    const std::filesystem::path cache = GlyphTemplateCacheFile();
    const std::string key = TemplateKey(kHanzi, faces);
    GlyphTemplateRows rows;
    if (key.empty() || !LoadGlyphTemplates(cache, key, rows) || !RegularThenBold(rows) ||
        !SameAsRendered(rows, *first, characters)) {
        rows = RenderTemplates(faces, characters);
        if (!key.empty() && !rows.chars.empty())
            SaveGlyphTemplates(cache, key, rows);
    }
    for (size_t row = 0; row < rows.chars.size(); ++row)
        rows_[rows.chars[row]].push_back(int(row));
    chars_ = std::move(rows.chars);
    heights_ = std::move(rows.heights);
    whole_ = std::move(rows.whole);
    shapes_ = rows.shapes;
}

cv::Mat CGlyphTemplates::Similarities(const cv::Mat& shapes) const
{
    cv::Mat scores;
    if (Empty() || shapes.empty() || shapes.cols != shapes_.cols || shapes.type() != CV_32F)
        return scores;
    // Dot products in eight running sums, which the compiler keeps in vector registers
    // (several times faster here than cv::gemm), on stripes of templates in parallel.
    scores.create(shapes.rows, shapes_.rows, CV_32F);
    const int length = shapes_.cols;
    cv::parallel_for_(cv::Range(0, shapes_.rows), [&](const cv::Range& rows) {
        for (int row = rows.start; row < rows.end; ++row) {
            const float* t = shapes_.ptr<float>(row);
            for (int m = 0; m < shapes.rows; ++m) {
                const float* s = shapes.ptr<float>(m);
                float sum[8] = {};
                for (int k = 0; k + 8 <= length; k += 8)
                    for (int j = 0; j < 8; ++j)
                        sum[j] += t[k + j] * s[k + j];
                scores.at<float>(m, row) =
                    ((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]));
            }
        }
    }, 16);
    return scores;
}

const std::vector<int>& CGlyphTemplates::Rows(char32_t c) const
{
    static const std::vector<int> none;
    const auto it = rows_.find(c);
    return it == rows_.end() ? none : it->second;
}

namespace {

// How like one cell is to the character read there and to the likest templates.
struct CellMatch {
    bool valid = false;
    float read = -1;        // the likest template of the character read
    float best = -1;        // the likest template the recogniser cannot produce
    float bestAny = -1;     // the likest template of all
    char32_t bestChar = 0, bestAnyChar = 0;
    std::u32string alike;   // the characters near the likest, likest first
};

}  // namespace

std::u32string CGlyphMatcher::Correct(const cv::Mat& grey, const std::vector<ReadGlyph>& glyphs)
{
    std::u32string text;
    for (const MatchedGlyph& g : Match(grey, glyphs))
        text += g.c;
    return text;
}

std::vector<MatchedGlyph> CGlyphMatcher::Match(const cv::Mat& grey, const std::vector<ReadGlyph>& glyphs)
{
    std::vector<MatchedGlyph> matched;
    for (const ReadGlyph& g : glyphs)
        matched.push_back({g.c, {}});
    const CGlyphTemplates& templates = CGlyphTemplates::Shared();
    if (templates.Empty() || grey.empty())
        return matched;
    if (unreadable_.empty()) {
        unreadable_.resize(templates.Size());
        for (size_t row = 0; row < templates.Size(); ++row)
            unreadable_[row] = !readable_(templates.Character(row));
    }
    cv::Mat ink;
    cv::threshold(grey, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    std::vector<cv::Rect> cells(glyphs.size());
    std::vector<float> shares(glyphs.size(), 1.0f);
    PlaceCells(ink, glyphs, cells, shares);
    // First every cell's likeness to the character read and to the likest templates,
    // then the decisions, which weigh how well the neighbouring cells were cut.
    // All cells are compared with the templates at once.
    std::vector<size_t> compared;
    std::vector<cv::Mat> shapes;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const cv::Rect box = cells[i];
        if (!IsHanzi(glyphs[i].c) || box.width < 4 || box.height < 4)
            continue;
        if (cv::Mat shape = GlyphShape(ink(box)); !shape.empty()) {
            compared.push_back(i);
            shapes.push_back(shape);
        }
    }
    cv::Mat allShapes;
    if (!shapes.empty())
        cv::vconcat(shapes, allShapes);
    const cv::Mat scores = templates.Similarities(allShapes);
    if (scores.empty())
        return matched;
    // Each line is compared with the templates of one weight: the one its characters as
    // read are likelier in. Thin print must not find its look-alikes among emboldened
    // characters, nor bold or blurred print among thin ones.
    std::vector<size_t> lineOf(glyphs.size(), 0);
    for (size_t i = 1; i < glyphs.size(); ++i)
        lineOf[i] = lineOf[i - 1] + (glyphs[i].startsLine ? 1 : 0);
    // The median of the line's cells decides, so that a character misread (likelier in
    // neither weight) does not.
    std::vector<std::vector<float>> boldLeads(glyphs.empty() ? 0 : lineOf.back() + 1);
    for (size_t k = 0; k < compared.size(); ++k) {
        const float* s = scores.ptr<float>(int(k));
        float regular = -1, bold = -1;
        for (int row : templates.Rows(glyphs[compared[k]].c)) {
            float& weight = templates.Bold(size_t(row)) ? bold : regular;
            weight = std::max(weight, s[row]);
        }
        if (regular >= 0 && bold >= 0)
            boldLeads[lineOf[compared[k]]].push_back(bold - regular);
    }
    std::vector<char> boldLine;
    for (std::vector<float>& leads : boldLeads) {
        std::sort(leads.begin(), leads.end());
        boldLine.push_back(!leads.empty() && leads[leads.size() / 2] > kBoldLead ? 1 : 0);
    }
    std::vector<CellMatch> found(glyphs.size());
    for (size_t k = 0; k < compared.size(); ++k) {
        const size_t i = compared[k];
        const ReadGlyph& g = glyphs[i];
        const bool bold = boldLine[lineOf[i]] != 0;
        CellMatch& f = found[i];
        f.valid = true;
        const float* s = scores.ptr<float>(int(k));
        for (int row : templates.Rows(g.c))
            if (templates.Bold(size_t(row)) == bold)
                f.read = std::max(f.read, s[row]);
        std::vector<std::pair<float, char32_t>> near;
        for (size_t row = 0; row < templates.Size(); ++row) {
            if (templates.Bold(row) != bold || std::abs(templates.HeightShare(row) - shares[i]) > kHeightTolerance ||
                !templates.Whole(row))
                continue;
            if (s[row] > f.bestAny) {
                f.bestAny = s[row];
                f.bestAnyChar = templates.Character(row);
            }
            if (unreadable_[row] && s[row] > f.best) {
                f.best = s[row];
                f.bestChar = templates.Character(row);
            }
        }
        const float alike = std::max(f.read, f.bestAny) - kAlike;
        for (size_t row = 0; row < templates.Size(); ++row)
            if (s[row] >= alike && templates.Bold(row) == bold && templates.Whole(row) &&
                std::abs(templates.HeightShare(row) - shares[i]) <= kHeightTolerance)
                near.emplace_back(s[row], templates.Character(row));
        std::sort(near.begin(), near.end(), std::greater<>());
        for (const auto& [score, c] : near)
            if (f.alike.size() < kMostAlike && f.alike.find(c) == std::u32string::npos)
                f.alike += c;
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const CellMatch& f = found[i];
        if (!f.valid)
            continue;
        const ReadGlyph& g = glyphs[i];
        // A cell unlike the character read may hold a character cut wrongly, unless its
        // neighbours' cells are like the characters read there: the line's cuts then
        // fall between characters, this one's as well.
        float neighbours = 1;
        bool anyNeighbour = false;
        for (size_t n : {i - 1, i + 1})
            if (n < glyphs.size() && found[n].valid) {
                neighbours = std::min(neighbours, found[n].read);
                anyNeighbour = true;
            }
        const bool cutWell = f.read >= kCutDoubt || (anyNeighbour && neighbours >= kNeighboursCutWell);
        // The surer the recogniser was, the clearer the matcher's lead must be. A
        // character cut wrongly must be very like its replacement.
        const float margin = kMargin + std::max(0.0f, g.confidence - 85) * 0.002f;
        const float least = cutWell ? kLeast : kLeastAfterDoubt;
        // A cell cut a character too far holds its neighbour: the neighbour's character
        // is no replacement.
        const auto neighbour = [&](char32_t c) {
            return (i > 0 && glyphs[i - 1].c == c) || (i + 1 < glyphs.size() && glyphs[i + 1].c == c);
        };
        MatchedGlyph& m = matched[i];
        if (f.bestChar && f.best >= f.bestAny && f.best >= least && f.best >= f.read + margin && !neighbour(f.bestChar))
            m.c = f.bestChar;
        else if (f.bestAnyChar != g.c && cutWell && f.bestAny >= kLeastReadable &&
                 f.bestAny >= f.read + kMarginReadable && !neighbour(f.bestAnyChar))
            m.c = f.bestAnyChar;
        m.alike = m.c;
        for (char32_t c : f.alike)
            if (m.alike.size() < kMostAlike && m.alike.find(c) == std::u32string::npos)
                m.alike += c;
    }
    return matched;
}

}  // namespace pell::cardsdk
