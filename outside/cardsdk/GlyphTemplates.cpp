#include "outside/cardsdk/GlyphTemplates.h"

#include "outside/cardsdk/GlyphTemplateCache.h"
#include "outside/cardsdk/HanziData.h"
#include "platform/fonts/FontLookup.h"
#include "platform/fonts/TextRenderer.h"
#include "platform/fault/CatchAll.h"
#include "platform/fonts/Utf8.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>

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
constexpr double kMostStretch = 1.25;
// Templates narrower than this share of their face's wide characters are components.
constexpr float kNarrowest = 0.6f;

}  // namespace

cv::Rect InkBox(const cv::Mat& ink)
{
    return ink.empty() ? cv::Rect() : cv::boundingRect(ink);
}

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

// A face the templates are rendered from.
struct TemplateFace {
    std::string family;
    FontFile file;
};

// The templates of every face, one face after the other. Each face's characters are
// split into runs rendered on threads of our own, as many as OpenCV would use, each
// run with a renderer of its own. The threads are joined before the runs are read, an
// order ThreadSanitizer sees (it cannot see the joins of OpenCV's pool). A run whose
// rendering throws stays empty: its characters only lack templates.
GlyphTemplateRows RenderTemplates(const std::vector<TemplateFace>& faceList, const std::u32string& characters)
{
    constexpr size_t kRun = 512;
    const size_t runs = (characters.size() + kRun - 1) / kRun;
    std::vector<FaceTemplates> parts(faceList.size() * runs);
    std::atomic<size_t> next{0};
    const auto renderRuns = [&] {
        for (size_t part = next++; part < parts.size(); part = next++) {
            const size_t face = part / runs, run = part % runs;
            CatchAll([&] {
                CTextRenderer renderer;
                if (renderer.SetFace(faceList[face].family) && renderer.SetCellSize(0, kRenderHeight))
                    parts[part] = RenderCharacters(renderer, std::u32string_view(characters).substr(run * kRun, kRun));
            });
        }
    };
    {
        const size_t threadCount = std::min(parts.size(), size_t(std::max(1, cv::getNumThreads())));
        const size_t helpers = threadCount > 0 ? threadCount - 1 : 0;
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < helpers; ++i)
            if (!CatchAll([&] { threads.emplace_back(renderRuns); }))
                break;  // no thread to be had: the others and this one render the rest
        renderRuns();
    }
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
    // Each stripe ends with a release on this counter and the caller acquires it after
    // the loop: the order of the stripes' writes before the reads of the scores that
    // OpenCV's pool already gives, made visible to ThreadSanitizer, which cannot see
    // the pool's own joins.
    std::atomic<int> stripesDone{0};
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
        stripesDone.fetch_add(1, std::memory_order_release);
    }, 16);
    (void)stripesDone.load(std::memory_order_acquire);
    return scores;
}

const std::vector<int>& CGlyphTemplates::Rows(char32_t c) const
{
    static const std::vector<int> none;
    const auto it = rows_.find(c);
    return it == rows_.end() ? none : it->second;
}

}  // namespace pell::cardsdk
