#include "outside/cardsdk/CardRecogniser.h"

#include "outside/cardsdk/AddressLines.h"
#include "outside/cardsdk/AddressWords.h"
#include "outside/cardsdk/CardGeometry.h"
#include "outside/cardsdk/CardLocator.h"
#include "outside/cardsdk/HanziData.h"
#include "outside/cardsdk/IdNumber.h"
#include "outside/cardsdk/Nations.h"
#include "outside/cardsdk/PlaceNames.h"
#include "platform/fonts/Utf8.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace pell::cardsdk {
namespace {

// Regions of the standard layout, in millimetres (x, y, width, height), each a little
// larger than the printed field so that a card found slightly off still holds it.
struct RegionMm {
    double x, y, w, h;
};
constexpr RegionMm kNameRegion{14.5, 6.0, 38.5, 7.5};
constexpr RegionMm kSexRegion{14.5, 12.8, 7.5, 7.0};
constexpr RegionMm kNationRegion{33.5, 12.8, 19.5, 7.0};
constexpr RegionMm kBirthRegion{14.5, 19.5, 33.5, 7.0};
constexpr RegionMm kAddressRegion{14.5, 26.3, 38.5, 14.7};
constexpr RegionMm kIdNumberRegion{28.0, 43.0, 55.0, 7.5};
constexpr RegionMm kPortraitRegion{54.0, 2.0, 27.0, 36.0};
constexpr RegionMm kAuthorityRegion{32.5, 37.2, 51.5, 6.8};
constexpr RegionMm kValidityRegion{32.5, 44.2, 51.5, 7.0};
// The labels at the lower left: "公民身份号码" on the front, "签发机关"/"有效期限" on the back.
constexpr RegionMm kSideLabelRegion{2.5, 36.5, 31.5, 14.5};
constexpr std::string_view kFrontLabel = "公民身份号码";
constexpr std::string_view kBackLabel = "签发机关有效期限";

enum class Look { Grey, Sharpened, Binary };

// The region with its light evened out (divided by the background, which a max
// filter finds by removing the print), cut to the print that Otsu's threshold finds,
// enlarged by `scale` and given a white margin. The recogniser reads the evened grey
// picture best in general (thin strokes survive); other looks serve as second votes.
cv::Mat Crop(const cv::Mat& grey, const RegionMm& r, double scale = 1.0, Look look = Look::Grey)
{
    const cv::Mat region = grey(CardRegion(r.x, r.y, r.w, r.h));
    cv::Mat background, even, binary;
    cv::dilate(region, background, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(21, 21)));
    cv::divide(region, background, even, 255.0);
    cv::threshold(even, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<cv::Point> ink;
    cv::findNonZero(255 - binary, ink);
    if (!ink.empty())
        even = even(cv::boundingRect(ink)).clone();
    if (scale != 1.0)
        cv::resize(even, even, cv::Size(), scale, scale, scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    if (look == Look::Sharpened) {
        cv::Mat blurred;
        cv::GaussianBlur(even, blurred, cv::Size(0, 0), 1.5);
        cv::addWeighted(even, 1.8, blurred, -0.8, 0, even);
    }
    if (look == Look::Binary)
        cv::threshold(even, even, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    cv::copyMakeBorder(even, even, 12, 12, 12, 12, cv::BORDER_CONSTANT, cv::Scalar(255));
    return even;
}

// Character-wise vote of several readings of one field: the readings of the most
// common length (ties: the earliest reading's length) vote at every position, and
// ties go to the earlier reading, so readings are listed most trusted first.
std::u32string Vote(const std::vector<std::u32string>& readings)
{
    std::map<size_t, int> lengths;
    for (const auto& r : readings)
        if (!r.empty())
            ++lengths[r.size()];
    size_t length = 0;
    int best = 0;
    for (const auto& r : readings)
        if (!r.empty() && lengths[r.size()] > best) {
            best = lengths[r.size()];
            length = r.size();
        }
    std::u32string out;
    for (size_t i = 0; i < length; ++i) {
        char32_t chosen = 0;
        int chosenVotes = 0;
        for (const auto& r : readings) {
            if (r.size() != length)
                continue;
            const int votes = int(std::count_if(readings.begin(), readings.end(),
                                                [&](const std::u32string& o) { return o.size() == length && o[i] == r[i]; }));
            if (votes > chosenVotes) {
                chosen = r[i];
                chosenVotes = votes;
            }
        }
        out += chosen;
    }
    return out;
}

std::string ToUtf8(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text)
        out += EncodeUtf8(c);
    return out;
}

int CountShared(std::string_view text, std::string_view label)
{
    const std::u32string t = DecodeUtf8(text);
    int n = 0;
    for (char32_t c : DecodeUtf8(label))
        if (t.find(c) != std::u32string::npos)
            ++n;
    return n;
}

std::string KeepHanzi(std::string_view text)
{
    std::u32string out;
    for (char32_t c : DecodeUtf8(text))
        if (IsHanzi(c) || c == U'·')
            out += c;
    return ToUtf8(out);
}

// Addresses hold Chinese characters, digits, Latin letters (building "B"), hyphens of
// house numbers, parentheses and the middle dot; other marks are stray dots and
// strokes read off the card's pattern.
bool IsAddressCharacter(char32_t c)
{
    return IsHanzi(c) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           std::u32string_view(U"-－()（）·").find(c) != std::u32string_view::npos;
}

std::vector<std::string> DigitRuns(std::string_view text)
{
    std::vector<std::string> runs;
    std::string run;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            run += c;
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty())
        runs.push_back(run);
    return runs;
}

std::string FormatDate(std::string_view eightDigits)
{
    return std::string(eightDigits.substr(0, 4)) + "." + std::string(eightDigits.substr(4, 2)) + "." +
           std::string(eightDigits.substr(6, 2));
}

// The share of the name's width left of the middle dot that `name`'s picture shows,
// if it shows one.
std::optional<double> FindMiddleDot(const std::string& name, const cv::Mat& nameCrop)
{
    // The recogniser has no middle dot: names of minority nationalities ("买买提·艾买提")
    // lose the dot between their parts. The dot is found in the picture instead: a small
    // round blob half way up the line, clear of the strokes on both sides.
    const std::u32string chars = DecodeUtf8(name);
    if (chars.size() < 4 || chars.find(U'·') != std::u32string::npos)
        return std::nullopt;
    cv::Mat ink, labels, stats, centres;
    cv::threshold(nameCrop, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    const int n = cv::connectedComponentsWithStats(ink, labels, stats, centres);
    int tallest = 0;
    for (int c = 1; c < n; ++c)
        tallest = std::max(tallest, stats.at<int>(c, cv::CC_STAT_HEIGHT));
    int top = ink.rows, bottom = 0;  // the line: the rows of the character-sized parts
    for (int c = 1; c < n; ++c)
        if (stats.at<int>(c, cv::CC_STAT_HEIGHT) * 2 > tallest) {
            top = std::min(top, stats.at<int>(c, cv::CC_STAT_TOP));
            bottom = std::max(bottom, stats.at<int>(c, cv::CC_STAT_TOP) + stats.at<int>(c, cv::CC_STAT_HEIGHT));
        }
    const int line = bottom - top;
    if (line < 8)
        return std::nullopt;
    const int clearance = std::max(2, line / 6);
    // Name characters are all of one width: the share of the line left of the dot tells
    // how many stand before it.
    std::vector<cv::Point> all;
    cv::findNonZero(ink, all);
    const cv::Rect extent = cv::boundingRect(all);
    const auto share = [&](double x) { return (x - extent.x) / std::max(1.0, double(extent.width)); };
    std::vector<int> dots;
    for (int c = 1; c < n; ++c) {
        const int x = stats.at<int>(c, cv::CC_STAT_LEFT), w = stats.at<int>(c, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(c, cv::CC_STAT_HEIGHT);
        const double cy = centres.at<double>(c, 1) - top;
        if (stats.at<int>(c, cv::CC_STAT_AREA) < 4 || w > line / 4 || h > line / 4 || w > 2 * h || h > 2 * w ||
            cy < line * 0.35 || cy > line * 0.65 || x - clearance < 0 || x + w + clearance > ink.cols)
            continue;
        // Clear of strokes beside it, or at least, where the characters stand close,
        // alone in its own columns.
        const cv::Rect before(x - clearance, top, clearance, line), after(x + w, top, clearance, line);
        const cv::Rect own(x - 1, top, w + 2, line);
        const bool clear = cv::countNonZero(ink(before)) == 0 && cv::countNonZero(ink(after)) == 0;
        const bool alone = cv::countNonZero(ink(own)) == cv::countNonZero(labels(own) == c);
        // A dot inside a character ("小", "心") may stand alone in its columns too, but
        // not where two characters meet.
        const double place = share(centres.at<double>(c, 0)) * double(chars.size());
        if (clear || (alone && std::abs(place - std::round(place)) < 0.15))
            dots.push_back(c);
    }
    if (dots.size() != 1)
        return std::nullopt;
    return share(centres.at<double>(dots[0], 0));
}

// `name` with the middle dot put in at its share of the name's width; as it is when
// the dot would stand first or last.
std::string WithMiddleDot(const std::string& name, double share)
{
    const std::u32string chars = DecodeUtf8(name);
    const size_t before = size_t(std::lround(share * double(chars.size())));
    if (before == 0 || before >= chars.size())
        return name;
    return ToUtf8(chars.substr(0, before) + U"·" + chars.substr(before));
}

// The glyphs as read and as matched, one for one, less those whose character `keep`
// refuses. Full-width digits and letters become ASCII first.
void KeepOnly(std::vector<ReadGlyph>& read, std::vector<MatchedGlyph>& matched, bool (*keep)(char32_t))
{
    size_t kept = 0;
    for (size_t i = 0; i < matched.size(); ++i) {
        if (matched[i].c >= U'！' && matched[i].c <= U'～')
            matched[i].c = matched[i].c - U'！' + U'!';
        if (!keep(matched[i].c))
            continue;
        read[kept] = read[i];
        matched[kept++] = matched[i];
    }
    read.resize(kept);
    matched.resize(kept);
}

std::string Text(const std::vector<MatchedGlyph>& glyphs)
{
    std::u32string text;
    for (const MatchedGlyph& g : glyphs)
        text += g.c;
    return ToUtf8(text);
}

// Whether the picture of the glyph at a position looks like a character.
std::function<bool(size_t, char32_t)> Alike(const std::vector<MatchedGlyph>& glyphs)
{
    return [&glyphs](size_t i, char32_t c) { return i < glyphs.size() && glyphs[i].alike.find(c) != std::u32string::npos; };
}

}  // namespace

int CCardRecogniser::DecideSide(const cv::Mat& cardGrey)
{
    const std::string labels = reader_.Read(Crop(cardGrey, kSideLabelRegion), Script::Chinese, Layout::Block);
    const int front = CountShared(labels, kFrontLabel);
    const int back = CountShared(labels, kBackLabel);
    // One character in common is chance: the labels of a blurred card upside down may
    // be read as "号". The side is then told turned round, or by the ID number.
    if (std::max(front, back) < 2)
        return -1;
    return front >= back ? 1 : 0;
}

int CCardRecogniser::DecideSideEitherWay(cv::Mat& card, cv::Mat& grey)
{
    const int side = DecideSide(grey);
    if (side >= 0)
        return side;
    cv::Mat turned, turnedGrey;
    cv::rotate(card, turned, cv::ROTATE_180);
    cv::cvtColor(turned, turnedGrey, cv::COLOR_BGR2GRAY);
    const int turnedSide = DecideSide(turnedGrey);
    if (turnedSide >= 0) {
        card = turned;
        grey = turnedGrey;
    }
    return turnedSide;
}

int CCardRecogniser::DecideSideByIdNumber(cv::Mat& card, cv::Mat& grey)
{
    // No label could be read (a blurred or glaring photograph): an ID number where the
    // front carries it decides, the card either way up; the back has none there.
    const auto holdsIdNumber = [this](const cv::Mat& g) {
        return reader_.Read(Crop(g, kIdNumberRegion), Script::Latin, Layout::Line, "0123456789X").size() >= 15;
    };
    if (holdsIdNumber(grey))
        return 1;
    cv::Mat turned, turnedGrey;
    cv::rotate(card, turned, cv::ROTATE_180);
    cv::cvtColor(turned, turnedGrey, cv::COLOR_BGR2GRAY);
    if (!holdsIdNumber(turnedGrey))
        return 0;
    card = turned;
    grey = turnedGrey;
    return 1;
}

bool CCardRecogniser::Recognise(const cv::Mat& bgr, CardReading& out)
{
    out = CardReading();
    const std::vector<Quad> placements = CardPlacements(bgr);
    if (placements.empty())
        return false;
    // The first placement whose side labels can be read is the card; when none can,
    // the most likely one is read all the same.
    cv::Mat card, grey;
    int side = -1;
    for (const Quad& placement : placements) {
        cv::Mat candidate = WarpCard(bgr, placement), candidateGrey;
        cv::cvtColor(candidate, candidateGrey, cv::COLOR_BGR2GRAY);
        const int candidateSide = DecideSideEitherWay(candidate, candidateGrey);
        if (card.empty() || candidateSide >= 0) {
            card = candidate;
            grey = candidateGrey;
            side = candidateSide;
        }
        if (side >= 0)
            break;
    }
    if (side < 0)
        side = DecideSideByIdNumber(card, grey);
    out.front = side == 1;
    if (out.front)
        ReadFront(card, grey, out);
    else
        ReadBack(grey, out);
    // A front without a name cannot be reported: an empty name slot means the back.
    return out.front ? !out.name.empty() : !out.authority.empty() || !out.validFrom.empty();
}

void CCardRecogniser::ReadFront(const cv::Mat& card, const cv::Mat& grey, CardReading& out)
{
    out.name = ReadName(grey);
    if (const std::optional<double> dot = FindMiddleDot(out.name, Crop(grey, kNameRegion)))
        out.name = WithMiddleDot(out.name, *dot);
    out.nation = NearestNation(KeepHanzi(reader_.Read(Crop(grey, kNationRegion), Script::Chinese, Layout::Line)));
    out.sex = KeepHanzi(reader_.Read(Crop(grey, kSexRegion), Script::Chinese, Layout::Character, "男女"));

    std::optional<BirthDate> printed;
    const std::vector<std::string> runs =
        DigitRuns(reader_.Read(Crop(grey, kBirthRegion), Script::Chinese, Layout::Line, "0123456789年月日"));
    if (runs.size() >= 3 && runs[0].size() == 4 && runs[1].size() <= 2 && runs[2].size() <= 2) {
        BirthDate d{std::stoi(runs[0]), std::stoi(runs[1]), std::stoi(runs[2])};
        if (IsRealDate(d))
            printed = d;
    }
    const std::string rawId =
        reader_.Read(Crop(grey, kIdNumberRegion), Script::Latin, Layout::Line, "0123456789X");
    out.idNumber = CorrectIdNumber(rawId, printed);
    // The ID number begins with the code of the county the holder was registered in.
    out.address = ReadAddress(grey, IsValidIdNumber(out.idNumber) ? out.idNumber.substr(0, 6) : std::string());

    // A valid ID number is the stronger witness of the birth date and of the sex.
    std::optional<BirthDate> birth = printed;
    if (IsValidIdNumber(out.idNumber)) {
        birth = BirthDateOfId(out.idNumber);
        out.sex = (out.idNumber[16] - '0') % 2 == 1 ? "男" : "女";
    }
    if (birth) {
        out.birthYear = birth->year;
        out.birthMonth = birth->month;
        out.birthDay = birth->day;
    }
    out.portrait = card(CardRegion(kPortraitRegion.x, kPortraitRegion.y, kPortraitRegion.w, kPortraitRegion.h)).clone();
}

std::string CCardRecogniser::ReadName(const cv::Mat& grey)
{
    // The name matters most and is short: several looks of it vote character by
    // character, since each look misreads different characters.
    std::vector<std::u32string> names;
    for (const auto& [scale, look] : {std::pair{1.0, Look::Grey}, {1.25, Look::Sharpened}, {1.5, Look::Grey},
                                      {0.75, Look::Sharpened}, {1.5, Look::Binary}, {2.0, Look::Sharpened}})
        names.push_back(DecodeUtf8(KeepHanzi(ReadChinese(Crop(grey, kNameRegion, scale, look), Layout::Line))));
    return ToUtf8(Vote(names));
}

std::string CCardRecogniser::ReadAddress(const cv::Mat& grey, const std::string& home)
{
    // The address's lines joined, what cannot stand in an address dropped, the words of
    // its numbers put right, and misread names of its province, prefecture and county
    // put right, where the pictures of the characters help to choose between
    // divisions. A reading that misses a line of print, does not begin with a
    // province, a prefecture and a county as they are spelt, or whose numbers' words
    // do not parse is read again in other looks (glare and shadow garble some); the
    // first reading that passes, else the best, is kept. Where no look read every line
    // or gave numbers whose words parse, the lines are laid side by side and read as
    // one. Whether a look passes is judged by its divisions put right from the text
    // alone; the ID number's county only ranks the looks that do not, and helps with
    // the reading kept.
    std::vector<MatchedGlyph> bestGlyphs;
    // Whether all lines were read, the levels named (from the text alone, then with the
    // ID number's county), and whether the numbers' words parse.
    std::tuple<bool, int, int, bool> best{false, -1, -1, false};
    // Whether the reading of `crop` passes; the best so far is kept.
    const auto enough = [&](const cv::Mat& crop, Layout layout) {
        std::vector<ReadGlyph> read = reader_.ReadGlyphs(crop, Script::Chinese, layout);
        std::vector<MatchedGlyph> glyphs = matcher_.Match(crop, read);
        const auto lines = std::count_if(read.begin(), read.end(), [](const ReadGlyph& g) { return g.startsLine; });
        KeepOnly(read, glyphs, IsAddressCharacter);
        CorrectAddressWords(glyphs, PictureLikeness(crop, read));
        const std::string text = Text(glyphs);
        const std::tuple<bool, int, int, bool> reading{
            lines >= std::ssize(PrintedLines(crop)), DivisionLevels(CorrectPlaceNames(text, Readable(), Alike(glyphs))),
            DivisionLevels(CorrectPlaceNames(text, Readable(), Alike(glyphs), home)), AddressWordsParse(glyphs)};
        if (reading > best) {
            bestGlyphs = std::move(glyphs);
            best = reading;
        }
        return std::get<0>(reading) && std::get<1>(reading) == 3 && std::get<3>(reading);
    };
    cv::Mat first;
    bool done = false;
    for (const auto& [scale, look] : {std::pair{1.0, Look::Grey}, {1.5, Look::Sharpened}, {1.25, Look::Binary}}) {
        const cv::Mat crop = Crop(grey, kAddressRegion, scale, look);
        if (first.empty())
            first = crop;
        if ((done = enough(crop, Layout::Block)))
            break;
    }
    if (!done && (!std::get<0>(best) || !std::get<3>(best)))
        if (const cv::Mat line = AsOneLine(first, PrintedLines(first)); !line.empty())
            enough(line, Layout::Line);
    return CorrectPlaceNames(Text(bestGlyphs), Readable(), Alike(bestGlyphs), home);
}

std::vector<MatchedGlyph> CCardRecogniser::ReadMatched(const cv::Mat& crop, Layout layout, bool (*keep)(char32_t))
{
    std::vector<ReadGlyph> read = reader_.ReadGlyphs(crop, Script::Chinese, layout);
    std::vector<MatchedGlyph> glyphs = matcher_.Match(crop, read);
    KeepOnly(read, glyphs, keep);
    return glyphs;
}

std::function<bool(char32_t)> CCardRecogniser::Readable() const
{
    return [this](char32_t c) { return reader_.CanRead(Script::Chinese, c); };
}

std::string CCardRecogniser::ReadChinese(const cv::Mat& crop, Layout layout)
{
    return ToUtf8(matcher_.Correct(crop, reader_.ReadGlyphs(crop, Script::Chinese, layout)));
}

void CCardRecogniser::ReadBack(const cv::Mat& grey, CardReading& out)
{
    // A reading that is no bureau of a division as spelt is read again in other looks;
    // the first that is one, else the first, is kept.
    for (const auto& [scale, look] : {std::pair{1.0, Look::Grey}, {1.5, Look::Sharpened}, {1.25, Look::Binary}}) {
        const std::vector<MatchedGlyph> glyphs =
            ReadMatched(Crop(grey, kAuthorityRegion, scale, look), Layout::Line, IsHanzi);
        const std::string authority = CorrectAuthority(Text(glyphs), Readable(), Alike(glyphs));
        const bool bureau = IsBureauOfDivisions(authority);
        if (out.authority.empty() || bureau)
            out.authority = authority;
        if (bureau)
            break;
    }
    const std::string validity =
        reader_.Read(Crop(grey, kValidityRegion), Script::Chinese, Layout::Line, "0123456789.-长期");
    std::string digits;
    for (const std::string& run : DigitRuns(validity))
        digits += run;
    if (digits.size() >= 8)
        out.validFrom = FormatDate(digits.substr(0, 8));
    if (digits.size() >= 16)
        out.validTo = FormatDate(digits.substr(8, 8));
    else if (validity.find("长期") != std::string::npos)
        out.validTo = "长期";
}

}  // namespace pell::cardsdk
