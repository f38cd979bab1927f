#include "outside/cardsdk/PlaceNames.h"

#include "outside/cardsdk/PlaceNamesData.h"
#include "platform/fonts/Utf8.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace pell::cardsdk {
namespace {

struct Prefecture {
    std::u32string name;  // empty: counties directly under the province
    std::vector<std::u32string> counties;
    std::vector<std::string> codes;  // each county's six digits, as ID numbers begin
};

struct Province {
    std::u32string name;
    std::vector<Prefecture> prefectures;
};

struct Divisions {
    std::vector<Province> provinces;
    // Every name of the second level (prefectures, counties directly under a province)
    // and of the third (counties), wherever they lie.
    std::vector<std::u32string> second, third;
    std::vector<std::u32string> secondOrThird;  // both of them
    // The public-security bureaus' places: every prefecture, and every province-level
    // city or province for the counties directly under it.
    std::vector<std::pair<std::u32string, const std::vector<std::u32string>*>> offices;
};

// One line of the data a prefecture: province, prefecture ("-" for none) and its
// counties as name/code, separated by spaces.
std::vector<Province> Parse(std::string_view data)
{
    std::vector<Province> provinces;
    while (!data.empty()) {
        const size_t end = data.find('\n');
        const std::u32string line = DecodeUtf8(data.substr(0, end));
        data = end == std::string_view::npos ? std::string_view() : data.substr(end + 1);
        std::vector<std::u32string> words;
        for (size_t start = 0; start < line.size();) {
            const size_t space = line.find(U' ', start);
            const size_t stop = space == std::u32string::npos ? line.size() : space;
            if (stop > start)
                words.push_back(line.substr(start, stop - start));
            start = stop + 1;
        }
        if (words.size() < 2)
            continue;
        if (provinces.empty() || provinces.back().name != words[0])
            provinces.push_back({words[0], {}});
        Prefecture prefecture{words[1] == U"-" ? std::u32string() : words[1], {}, {}};
        for (auto word = words.begin() + 2; word != words.end(); ++word) {
            const size_t slash = word->find(U'/');
            prefecture.counties.push_back(word->substr(0, slash));
            std::string code;
            if (slash != std::u32string::npos)
                for (char32_t c : word->substr(slash + 1))
                    code += char(c);
            prefecture.codes.push_back(code);
        }
        provinces.back().prefectures.push_back(std::move(prefecture));
    }
    return provinces;
}

const Divisions& AllDivisions()
{
    static const Divisions divisions = [] {
        Divisions d{Parse(kPlaceNames), {}, {}, {}, {}};
        for (const Province& p : d.provinces)
            for (const Prefecture& prefecture : p.prefectures) {
                if (prefecture.name.empty())
                    d.second.insert(d.second.end(), prefecture.counties.begin(), prefecture.counties.end());
                else
                    d.second.push_back(prefecture.name);
                d.third.insert(d.third.end(), prefecture.counties.begin(), prefecture.counties.end());
            }
        d.secondOrThird = d.second;
        d.secondOrThird.insert(d.secondOrThird.end(), d.third.begin(), d.third.end());
        for (const Province& p : d.provinces)
            for (const Prefecture& prefecture : p.prefectures)
                d.offices.emplace_back(prefecture.name.empty() ? p.name : prefecture.name, &prefecture.counties);
        return d;
    }();
    return divisions;
}

// Whether the text at `at` begins with one of `names` as it is.
bool StartsWithAny(std::u32string_view text, size_t at, const std::vector<std::u32string>& names)
{
    for (const std::u32string& name : names)
        if (text.substr(at, name.size()) == name)
            return true;
    return false;
}

double AllowedCost(size_t length)
{
    return length <= 3 ? 1.0 : length <= 5 ? 2.0 : 3.0;
}

// The cost of reading `name` as the text at `at`: one for each differing character,
// half where the name's character is one the recogniser cannot produce; infinite where
// the text is too short or the last characters differ.
// What reading the name's character `c` as the text's character at `position` costs.
using Difference = std::function<double(size_t position, char32_t c)>;

double Cost(const std::u32string& name, std::u32string_view text, size_t at, const Difference& difference)
{
    if (name.empty() || at + name.size() > text.size() || text[at + name.size() - 1] != name.back())
        return std::numeric_limits<double>::infinity();
    double cost = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i)
        if (text[at + i] != name[i])
            cost += difference(at + i, name[i]);
    return cost;
}

// The candidates within their allowed cost of the text at `at`, with their costs. A
// candidate the text spells as it is stands alone; a name of this level but of another
// parent (`elsewhere`) spelt as it is leaves none: that is no misreading.
std::vector<std::pair<size_t, double>> Near(const std::vector<const std::u32string*>& candidates,
                                            std::u32string_view text, size_t at, const Difference& difference,
                                            const std::vector<std::u32string>& elsewhere,
                                            const std::function<bool(size_t)>& home = {})
{
    for (size_t i = 0; i < candidates.size(); ++i)
        if (text.substr(at, candidates[i]->size()) == *candidates[i])
            return {{i, 0.0}};
    if (StartsWithAny(text, at, elsewhere))
        return {};
    std::vector<std::pair<size_t, double>> near;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const double cost = Cost(*candidates[i], text, at, difference);
        if (cost <= AllowedCost(candidates[i]->size()) + (home && home(i) ? 1 : 0))
            near.emplace_back(i, cost);
    }
    return near;
}

// One reading of the text after the province: a prefecture and one of its counties, a
// prefecture alone, or a county directly under the province.
struct Reading {
    const std::u32string* second = nullptr;
    const std::u32string* third = nullptr;
    int levels = 0;  // 3 for a complete reading, 2 for a prefecture alone
    double cost = 0;
    bool home = false;  // the county of the ID number
};

// Puts `name` in place of the text at `at` and moves `at` past it.
void Take(std::u32string& text, size_t& at, const std::u32string& name)
{
    text.replace(at, name.size(), name);
    at += name.size();
}

// A difference costs half where the division's character is one the recogniser cannot
// produce, and half again where the picture at that position looks like it.
Difference Weighed(const std::function<bool(char32_t)>& readable, const std::function<bool(size_t, char32_t)>& alike)
{
    return [&readable, &alike](size_t position, char32_t c) {
        const double cost = readable(c) ? 1.0 : 0.5;
        return alike && alike(position, c) ? cost / 2 : cost;
    };
}

// The cost of reading `name` as all of `text` from `at` on (of `length` characters),
// one difference a character as Cost counts; infinite for another length.
double WholeCost(const std::u32string& name, std::u32string_view text, size_t at, size_t length,
                 const Difference& difference)
{
    if (name.size() != length)
        return std::numeric_limits<double>::infinity();
    double cost = 0;
    for (size_t i = 0; i < length; ++i)
        if (text[at + i] != name[i])
            cost += difference(at + i, name[i]);
    return cost;
}

// Where `word` may stand in `text`, as (start, length as read): spelt as it is, with
// one character misread, or with one lost.
std::vector<std::pair<size_t, size_t>> WordSpans(std::u32string_view text, std::u32string_view word)
{
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        size_t same = 0;
        for (size_t i = 0; i < word.size(); ++i)
            same += text[at + i] == word[i] ? 1 : 0;
        if (same + 1 >= word.size())
            spans.emplace_back(at, word.size());
    }
    for (size_t lost = 0; lost < word.size(); ++lost) {
        const std::u32string shorter = std::u32string(word.substr(0, lost)) + std::u32string(word.substr(lost + 1));
        for (size_t at = 0; at + shorter.size() <= text.size(); ++at)
            if (text.substr(at, shorter.size()) == shorter)
                spans.emplace_back(at, shorter.size());
    }
    return spans;
}

struct Candidate {
    std::u32string text;
    double cost = 0;
};

// The unique nearest of several parses; none where two different texts are as near.
std::optional<Candidate> Nearest(const std::vector<Candidate>& parses)
{
    const auto best = std::min_element(parses.begin(), parses.end(),
                                       [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    if (best == parses.end() || std::any_of(parses.begin(), parses.end(), [&](const Candidate& p) {
            return p.cost == best->cost && p.text != best->text;
        }))
        return std::nullopt;
    return *best;
}

constexpr std::u32string_view kBureau = U"公安局";
constexpr std::u32string_view kBranch = U"分局";

// The authority read with "公安局" at `bureauAt` (`bureauLength` characters as read).
std::optional<Candidate> ParseAuthority(const std::u32string& text, size_t bureauAt, size_t bureauLength,
                                    const Difference& difference)
{
    const Divisions& d = AllDivisions();
    const double bureauCost = text.substr(bureauAt, bureauLength) == kBureau ? 0 : 1;
    // A province spelt as it is may stand before the prefecture.
    size_t placeAt = 0;
    for (const Province& p : d.provinces)
        if (p.name.size() < bureauAt && text.compare(0, p.name.size(), p.name) == 0)
            placeAt = p.name.size();
    const size_t placeLength = bureauAt - placeAt;
    const std::u32string place = text.substr(placeAt, placeLength);
    const size_t after = bureauAt + bureauLength;
    if (placeLength == 0)
        return std::nullopt;
    const auto compose = [&](const std::u32string& office, const std::u32string& county, bool branch) {
        std::u32string out = text.substr(0, placeAt) + office + std::u32string(kBureau) + county;
        return branch ? out + std::u32string(kBranch) : out;
    };
    std::vector<Candidate> parses;
    if (after == text.size()) {
        // "<county>公安局" (or a prefecture's own bureau).
        if (std::find(d.third.begin(), d.third.end(), place) != d.third.end() ||
            std::any_of(d.offices.begin(), d.offices.end(), [&](const auto& o) { return o.first == place; }))
            return Candidate{compose(place, U"", false), bureauCost};
        for (const auto* names : {&d.third, &d.second})
            for (const std::u32string& name : *names) {
                const double cost = WholeCost(name, text, placeAt, placeLength, difference);
                if (cost <= AllowedCost(placeLength))
                    parses.push_back({compose(name, U"", false), bureauCost + cost});
            }
        return Nearest(parses);
    }
    // "<prefecture>公安局<county>分局", "分局" with one character misread or lost.
    size_t branchLength = 0;
    double branchCost = 1;
    if (text.size() >= after + 2 && text.compare(text.size() - 2, 2, kBranch) == 0) {
        branchLength = 2;
        branchCost = 0;
    } else if (text.size() >= after + 2 && (text.back() == kBranch[1] || text[text.size() - 2] == kBranch[0])) {
        branchLength = 2;
    } else if (text.back() == kBranch[1]) {
        branchLength = 1;
    } else {
        return std::nullopt;
    }
    const size_t countyLength = text.size() - branchLength - after;
    if (countyLength == 0)
        return std::nullopt;
    const std::u32string county = text.substr(after, countyLength);
    const double tokens = bureauCost + branchCost;
    const bool placeExact =
        std::any_of(d.offices.begin(), d.offices.end(), [&](const auto& o) { return o.first == place; });
    const bool countyExact = std::find(d.third.begin(), d.third.end(), county) != d.third.end();
    if (placeExact && countyExact)  // kept even where the county lies elsewhere
        return Candidate{compose(place, county, true), tokens};
    // Misread names: the prefecture and one of its counties, nearest together; a name
    // spelt as it is stays and lets its partner differ in one character more.
    for (const auto& [office, counties] : d.offices) {
        if (placeExact && office != place)
            continue;
        const double officeCost = office == place ? 0 : WholeCost(office, text, placeAt, placeLength, difference);
        if (officeCost > AllowedCost(placeLength) + (countyExact ? 1 : 0))
            continue;
        for (const std::u32string& c : *counties) {
            if (countyExact && c != county)
                continue;
            const double countyCost = c == county ? 0 : WholeCost(c, text, after, countyLength, difference);
            if (countyCost <= AllowedCost(countyLength) + (placeExact ? 1 : 0))
                parses.push_back({compose(office, c, true), tokens + officeCost + countyCost});
        }
    }
    return Nearest(parses);
}

}  // namespace

std::string CorrectPlaceNames(std::string_view address, const std::function<bool(char32_t)>& readable,
                              const std::function<bool(size_t, char32_t)>& alike, std::string_view home)
{
    std::u32string text = DecodeUtf8(address);
    const Difference difference = Weighed(readable, alike);
    const Divisions& divisions = AllDivisions();
    // The leading digits of the division's codes, which the ID number's begin with when
    // the division is the holder's home.
    std::vector<std::string> codes;
    const auto atHome = [&](size_t i) { return home.size() == 6 && !codes[i].empty() && home.starts_with(codes[i]); };
    std::vector<const std::u32string*> names;
    for (const Province& p : divisions.provinces) {
        names.push_back(&p.name);
        codes.push_back(p.prefectures.front().codes.front().substr(0, 2));
    }
    const auto provinces = Near(names, text, 0, difference, {}, atHome);
    // The nearest province; of equally near ones, the home one.
    const auto nearer = [&](const std::pair<size_t, double>& a, const std::pair<size_t, double>& b) {
        return a.second != b.second ? a.second < b.second : atHome(a.first) && !atHome(b.first);
    };
    const auto best = std::min_element(provinces.begin(), provinces.end(), nearer);
    if (best == provinces.end() ||
        std::any_of(provinces.begin(), provinces.end(), [&](const auto& c) { return &c != &*best && !nearer(*best, c); }))
        return std::string(address);
    const Province& p = divisions.provinces[best->first];
    size_t at = 0;
    Take(text, at, p.name);

    // Every reading of what follows, the nearest of those naming the most divisions wins
    // (a prefecture alone where none of its counties is near).
    names.clear();
    codes.clear();
    std::vector<const Prefecture*> prefectures;  // null: a county directly under the province
    for (const Prefecture& prefecture : p.prefectures) {
        if (!prefecture.name.empty()) {
            names.push_back(&prefecture.name);
            codes.push_back(prefecture.codes.front().substr(0, 4));
            prefectures.push_back(&prefecture);
        } else {
            for (size_t c = 0; c < prefecture.counties.size(); ++c) {
                names.push_back(&prefecture.counties[c]);
                codes.push_back(prefecture.codes[c]);
                prefectures.push_back(nullptr);
            }
        }
    }
    std::vector<Reading> readings;
    // A county spelt as it is stays, wherever it lies.
    for (const auto& [index, cost] : Near(names, text, at, difference, divisions.secondOrThird, atHome)) {
        const Prefecture* prefecture = prefectures[index];
        const Reading alone{names[index], nullptr, prefecture ? 2 : 3, cost, !prefecture && atHome(index)};
        if (!prefecture) {
            readings.push_back(alone);
            continue;
        }
        std::vector<const std::u32string*> counties;
        for (const std::u32string& c : prefecture->counties)
            counties.push_back(&c);
        const auto countyAtHome = [&](size_t c) { return home.size() == 6 && prefecture->codes[c] == home; };
        const auto near = Near(counties, text, at + names[index]->size(), difference, divisions.third, countyAtHome);
        if (near.empty())
            readings.push_back(alone);
        for (const auto& [county, countyCost] : near)
            readings.push_back({names[index], counties[county], 3, cost + countyCost, countyAtHome(county)});
    }
    // More levels, then nearer, then the home county.
    const auto better = [](const Reading& a, const Reading& b) {
        return a.levels != b.levels ? a.levels > b.levels : a.cost != b.cost ? a.cost < b.cost : a.home && !b.home;
    };
    const auto chosen = std::min_element(readings.begin(), readings.end(), better);
    if (chosen != readings.end() &&
        std::none_of(readings.begin(), readings.end(), [&](const Reading& r) {
            return &r != &*chosen && !better(*chosen, r) &&
                   (*r.second != *chosen->second || (r.third && chosen->third && *r.third != *chosen->third));
        })) {
        Take(text, at, *chosen->second);
        if (chosen->third)
            Take(text, at, *chosen->third);
    }
    std::string out;
    for (char32_t c : text)
        out += EncodeUtf8(c);
    return out;
}

std::string CorrectAuthority(std::string_view authority, const std::function<bool(char32_t)>& readable,
                             const std::function<bool(size_t, char32_t)>& alike)
{
    const std::u32string text = DecodeUtf8(authority);
    const Difference difference = Weighed(readable, alike);
    std::vector<Candidate> parses;
    for (const auto& [at, length] : WordSpans(text, kBureau))
        if (const std::optional<Candidate> candidate = ParseAuthority(text, at, length, difference))
            parses.push_back(*candidate);
    const std::optional<Candidate> chosen = Nearest(parses);
    if (!chosen)
        return std::string(authority);
    std::string out;
    for (char32_t c : chosen->text)
        out += EncodeUtf8(c);
    return out;
}

bool IsBureauOfDivisions(std::string_view authority)
{
    const std::u32string text = DecodeUtf8(authority);
    const size_t bureau = text.find(kBureau);
    if (bureau == std::u32string::npos)
        return false;
    // Spelt as it is, the authority is its own nearest parse, at no cost.
    const Difference never = [](size_t, char32_t) { return std::numeric_limits<double>::infinity(); };
    const std::optional<Candidate> parse = ParseAuthority(text, bureau, kBureau.size(), never);
    return parse && parse->cost == 0 && parse->text == text;
}

int DivisionLevels(std::string_view address)
{
    const std::u32string text = DecodeUtf8(address);
    const auto startsWith = [&](size_t at, const std::u32string& name) {
        return !name.empty() && text.compare(at, name.size(), name) == 0;
    };
    for (const Province& p : AllDivisions().provinces) {
        if (!startsWith(0, p.name))
            continue;
        const size_t at = p.name.size();
        int levels = 1;
        for (const Prefecture& prefecture : p.prefectures) {
            const size_t county = at + prefecture.name.size();
            if (!prefecture.name.empty() && !startsWith(at, prefecture.name))
                continue;
            levels = std::max(levels, prefecture.name.empty() ? 1 : 2);
            for (const std::u32string& c : prefecture.counties)
                if (startsWith(county, c))
                    return 3;
        }
        return levels;
    }
    return 0;
}

}  // namespace pell::cardsdk
