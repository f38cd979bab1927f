#include "outside/cardsdk/AddressWords.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace pell::cardsdk {
namespace {

// What stands between two numbers of an address: one counter, or a house number's
// 号 with what follows it.
constexpr std::u32string_view kBetween[] = {U"号", U"组", U"幢", U"栋", U"楼", U"座", U"层", U"单元", U"号附",
                                            U"号楼", U"号院", U"区", U"期", U"户", U"弄", U"排", U"队", U"巷",
                                            U"门", U"-", U"－"};
// What stands before a unit (单元).
constexpr std::u32string_view kBuilding[] = {U"幢", U"栋", U"座", U"楼", U"号楼"};
// What ends an address after its last number.
constexpr std::u32string_view kLast[] = {U"号", U"室", U"房", U"组", U"户", U"楼", U"层", U"幢", U"栋",
                                         U"座", U"号楼", U"号院", U"队", U"门", U"铺"};
// Characters that end what stands before the first number, and the few of them that a
// misread one is put right to (the ends of streets, lanes and villages).
constexpr std::u32string_view kBeforeNumber = U"路街巷道弄里村区组队镇乡庄屯段坊苑园城湾寨场站厂院楼号";
constexpr std::u32string_view kStreetEnds = U"路街巷道弄里村";

// How like its template a picture must be, and how far ahead of the other
// candidates, for Likeliest to name it.
constexpr float kLeastLike = 0.8f;
constexpr float kClearLead = 0.015f;

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

template <size_t N>
bool OneOf(std::u32string_view run, const std::u32string_view (&words)[N])
{
    return std::find(std::begin(words), std::end(words), run) != std::end(words);
}

// The runs of `words` that `run` becomes when one of its characters is changed, each
// with the position changed.
template <size_t N>
std::vector<std::pair<size_t, std::u32string_view>> OneChangeFrom(std::u32string_view run,
                                                                   const std::u32string_view (&words)[N])
{
    std::vector<std::pair<size_t, std::u32string_view>> out;
    for (const std::u32string_view word : words) {
        if (word.size() != run.size())
            continue;
        size_t differing = 0, at = 0;
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i] != word[i]) {
                ++differing;
                at = i;
            }
        if (differing == 1)
            out.emplace_back(at, word);
    }
    return out;
}

bool LooksLike(const MatchedGlyph& g, char32_t c) { return g.alike.find(c) != std::u32string::npos; }

// Of the changes, the one whose character the glyph's look-alikes hold, else the one
// `likeliest` names, else, where `grammar` allows, the only change there is; none
// when that is not one.
std::optional<std::pair<size_t, std::u32string_view>>
Choose(const std::vector<std::pair<size_t, std::u32string_view>>& changes, const std::vector<MatchedGlyph>& glyphs,
       size_t from, const Likeliest& likeliest, bool grammar)
{
    std::vector<std::pair<size_t, std::u32string_view>> seen;
    for (const auto& change : changes)
        if (LooksLike(glyphs[from + change.first], change.second[change.first]))
            seen.push_back(change);
    if (seen.size() == 1)
        return seen.front();
    if (!seen.empty())
        return std::nullopt;
    // The changes at one position only: the picture there chooses.
    if (!changes.empty() && likeliest &&
        std::all_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == changes.front().first; })) {
        const size_t at = changes.front().first;
        std::u32string candidates;
        for (const auto& change : changes)
            candidates += change.second[at];
        const char32_t chosen = likeliest(from + at, candidates);
        for (const auto& change : changes)
            if (chosen && change.second[at] == chosen)
                return change;
    }
    if (grammar && changes.size() == 1)
        return changes.front();
    return std::nullopt;
}

void Apply(std::vector<MatchedGlyph>& glyphs, size_t from, const std::pair<size_t, std::u32string_view>& change)
{
    glyphs[from + change.first].c = change.second[change.first];
}

// The numbers of an address: [start, end) of every run of digits.
std::vector<std::pair<size_t, size_t>> Numbers(const std::vector<MatchedGlyph>& glyphs)
{
    std::vector<std::pair<size_t, size_t>> numbers;
    for (size_t i = 0; i < glyphs.size();) {
        if (!IsDigit(glyphs[i].c)) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < glyphs.size() && IsDigit(glyphs[i].c))
            ++i;
        numbers.emplace_back(start, i);
    }
    return numbers;
}

std::u32string Run(const std::vector<MatchedGlyph>& glyphs, size_t from, size_t to)
{
    std::u32string text;
    for (size_t i = from; i < to; ++i)
        text += glyphs[i].c;
    return text;
}

}  // namespace

bool AddressWordsParse(const std::vector<MatchedGlyph>& glyphs)
{
    const std::vector<std::pair<size_t, size_t>> numbers = Numbers(glyphs);
    if (numbers.empty() || numbers.front().first == 0 ||
        kBeforeNumber.find(glyphs[numbers.front().first - 1].c) == std::u32string_view::npos ||
        !OneOf(Run(glyphs, numbers.back().second, glyphs.size()), kLast))
        return false;
    for (size_t n = 0; n + 1 < numbers.size(); ++n)
        if (!OneOf(Run(glyphs, numbers[n].second, numbers[n + 1].first), kBetween))
            return false;
    return true;
}

void CorrectAddressWords(std::vector<MatchedGlyph>& glyphs, const Likeliest& likeliest)
{
    const std::vector<std::pair<size_t, size_t>> numbers = Numbers(glyphs);
    if (numbers.empty())
        return;
    const auto run = [&](size_t from, size_t to) { return Run(glyphs, from, to); };
    for (size_t n = 0; n + 1 < numbers.size(); ++n) {
        const size_t from = numbers[n].second, to = numbers[n + 1].first;
        const std::u32string between = run(from, to);
        const bool beforeUnit = n + 2 < numbers.size() && run(numbers[n + 1].second, numbers[n + 2].first) == U"单元";
        if (beforeUnit ? OneOf(between, kBuilding) : OneOf(between, kBetween))
            continue;
        const auto changes = beforeUnit ? OneChangeFrom(between, kBuilding) : OneChangeFrom(between, kBetween);
        if (const auto change = Choose(changes, glyphs, from, likeliest, true))
            Apply(glyphs, from, *change);
    }
    // The last word: one character after the last number.
    const size_t lastFrom = numbers.back().second;
    if (glyphs.size() == lastFrom + 1 && glyphs[lastFrom].c >= 0x3400 && !OneOf(run(lastFrom, lastFrom + 1), kLast)) {
        const auto changes = OneChangeFrom(run(lastFrom, lastFrom + 1), kLast);
        if (const auto change = Choose(changes, glyphs, lastFrom, likeliest, false)) {
            Apply(glyphs, lastFrom, *change);
        } else {
            const bool unit = numbers.size() >= 2 && run(numbers[numbers.size() - 2].second, numbers.back().first) == U"单元";
            glyphs[lastFrom].c = unit ? U'室' : U'号';
        }
    }
    // The end of the street or village before the first number.
    if (const size_t before = numbers.front().first; before > 0) {
        MatchedGlyph& g = glyphs[before - 1];
        if (kBeforeNumber.find(g.c) == std::u32string_view::npos && !IsDigit(g.c)) {
            std::u32string seen;
            for (char32_t c : kStreetEnds)
                if (LooksLike(g, c))
                    seen += c;
            if (seen.size() == 1)
                g.c = seen[0];
        }
    }
}

Likeliest PictureLikeness(const cv::Mat& grey, const std::vector<ReadGlyph>& glyphs)
{
    cv::Mat ink;
    if (!grey.empty())
        cv::threshold(grey, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    return [ink, &glyphs](size_t index, std::u32string_view candidates) -> char32_t {
        const CGlyphTemplates& templates = CGlyphTemplates::Shared();
        if (ink.empty() || index >= glyphs.size() || templates.Empty())
            return 0;
        // The glyph's box widened to its neighbours on the line (the recogniser's box
        // may hold only part of the character) and heightened to theirs.
        cv::Rect cell = glyphs[index].box;
        const auto sameLine = [&](size_t i) {
            return i < glyphs.size() && std::abs((glyphs[i].box.y + glyphs[i].box.height / 2) -
                                                 (cell.y + cell.height / 2)) < cell.height;
        };
        int left = cell.x, right = cell.br().x, top = cell.y, bottom = cell.br().y;
        if (index > 0 && !glyphs[index].startsLine && sameLine(index - 1)) {
            left = std::min(left, glyphs[index - 1].box.br().x + 1);
            top = std::min(top, glyphs[index - 1].box.y);
            bottom = std::max(bottom, glyphs[index - 1].box.br().y);
        }
        if (index + 1 < glyphs.size() && !glyphs[index + 1].startsLine && sameLine(index + 1)) {
            right = std::max(right, glyphs[index + 1].box.x - 1);
            top = std::min(top, glyphs[index + 1].box.y);
            bottom = std::max(bottom, glyphs[index + 1].box.br().y);
        }
        cell = cv::Rect(cv::Point(left, top), cv::Point(right, bottom)) & cv::Rect(0, 0, ink.cols, ink.rows);
        if (cell.width < 4 || cell.height < 4)
            return 0;
        const cv::Mat scores = templates.Similarities(GlyphShape(ink(cell)));
        if (scores.empty())
            return 0;
        float best = -1, second = -1;
        char32_t chosen = 0;
        for (char32_t c : candidates) {
            float score = -1;
            for (int row : templates.Rows(c))
                score = std::max(score, scores.at<float>(0, row));
            if (score > best) {
                second = best;
                best = score;
                chosen = c;
            } else {
                second = std::max(second, score);
            }
        }
        return best >= kLeastLike && best >= second + kClearLead ? chosen : 0;
    };
}

}  // namespace pell::cardsdk
