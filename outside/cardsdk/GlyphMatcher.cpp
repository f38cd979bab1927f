#include "outside/cardsdk/GlyphMatcher.h"

#include "outside/cardsdk/HanziData.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace pell::cardsdk {
namespace {

// A line is matched with the emboldened templates when its characters as read are
// this much likelier in them.
constexpr float kBoldLead = 0.005f;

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
