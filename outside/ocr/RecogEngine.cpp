#include "outside/ocr/RecogEngine.h"

#include "outside/ocr/TurnConfusables.h"

#include <algorithm>
#include <cstring>

namespace pell {
namespace {

// The calls of one orientation vote follow each other, so the last glyph suffices.
constexpr size_t kRecentGlyphs = 1;
constexpr double kSameGlyph = 0.9;

// First code point of UTF-8 text; 0 when none or malformed.
uint32_t FirstCodePoint(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    uint32_t cp = 0;
    size_t len = 0;
    if (s[0] < 0x80) {
        cp = s[0];
        len = 1;
    } else if ((s[0] & 0xE0) == 0xC0) {
        cp = s[0] & 0x1F;
        len = 2;
    } else if ((s[0] & 0xF0) == 0xE0) {
        cp = s[0] & 0x0F;
        len = 3;
    } else if ((s[0] & 0xF8) == 0xF0) {
        cp = s[0] & 0x07;
        len = 4;
    } else {
        return 0;
    }
    if (len > n)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    return cp <= 0x10FFFF ? cp : 0;
}

void ToUtf16(uint32_t cp, uint16_t& first, uint16_t& second)
{
    first = second = 0;
    if (cp < 0x10000) {
        first = static_cast<uint16_t>(cp);
    } else if (cp <= 0x10FFFF) {
        cp -= 0x10000;
        first = static_cast<uint16_t>(0xD800 + (cp >> 10));
        second = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
    }
}

bool SimilarSize(const cv::Mat& a, const cv::Mat& b)
{
    return std::abs(a.cols - b.cols) <= 2 && std::abs(a.rows - b.rows) <= 2;
}

// True when the glyph looks like itself after a half turn, or (when roughly square)
// after a quarter turn.
bool LooksAlikeTurned(const cv::Mat& ink)
{
    if (GlyphSimilarity(ink, TurnGlyph(ink, 2)) >= CRecogEngine::kSelfSimilarTurn)
        return true;
    const double aspect = double(ink.rows) / ink.cols;
    return aspect > 0.8 && aspect < 1.25 && GlyphSimilarity(ink, TurnGlyph(ink, 1)) >= CRecogEngine::kSelfSimilarTurn;
}

}  // namespace

CRecogEngine::CRecogEngine(Reader reader, Shapes shapes) : reader_(std::move(reader)), shapes_(std::move(shapes))
{
}

CRecogEngine::GlyphReadings& CRecogEngine::Entry(const cv::Mat& ink, int& turnOfInk)
{
    for (GlyphReadings& entry : recent_) {
        for (int k = 0; k < 4; ++k) {
            const cv::Mat turned = TurnGlyph(entry.ink, k);
            if (SimilarSize(turned, ink) && GlyphSimilarity(turned, ink) >= kSameGlyph) {
                turnOfInk = k;
                return entry;
            }
        }
    }
    if (recent_.size() >= kRecentGlyphs)
        recent_.pop_back();
    recent_.push_front(GlyphReadings{ink.clone(), {}});
    turnOfInk = 0;
    return recent_.front();
}

const CRecogEngine::VerifiedReading& CRecogEngine::ReadingAt(GlyphReadings& entry, int turn)
{
    std::optional<VerifiedReading>& slot = entry.turns[turn % 4];
    if (!slot) {
        const cv::Mat turned = TurnGlyph(entry.ink, turn % 4);
        VerifiedReading verified{reader_(turned), 0.0f};
        double likeness = 0.0;
        const cv::Mat* closest = nullptr;
        if (const uint32_t cp = FirstCodePoint(verified.reading.utf8)) {
            for (const cv::Mat& shape : shapes_(cp)) {
                const double l = ShapeSimilarity(turned, shape);
                if (l > likeness) {
                    likeness = l;
                    closest = &shape;
                }
            }
        }
        verified.score = float(std::max(0.0, likeness)) * verified.reading.confidence;
        // How much better the glyph fits the reference as drawn than the reference
        // turned: near zero for shapes that look alike turned, whatever they read as.
        if (closest) {
            double turnedLikeness = -1.0;
            for (int k = 1; k < 4; ++k)
                turnedLikeness = std::max(turnedLikeness, ShapeSimilarity(turned, TurnGlyph(*closest, k)));
            verified.specificity = float(likeness - turnedLikeness);
        }
        slot = verified;
    }
    return *slot;
}

bool CRecogEngine::Recognise(const cv::Mat& grey, RecogResult& result)
{
    std::memset(&result, 0, sizeof result);
    const Glyph glyph = ExtractGlyph(grey);
    if (glyph.ink.empty())
        return false;

    int base = 0;
    GlyphReadings& entry = Entry(glyph.ink, base);
    const VerifiedReading verified = ReadingAt(entry, base);
    const SymbolReading& upright = verified.reading;
    if (upright.utf8.empty())
        return false;

    ToUtf16(FirstCodePoint(upright.utf8), result.code, result.lowSurrogate);
    std::strncpy(result.utf8, upright.utf8.c_str(), sizeof result.utf8 - 1);
    result.glyphLeft = static_cast<int16_t>(glyph.box.x);
    result.glyphTop = static_cast<int16_t>(glyph.box.y);
    result.glyphRight = static_cast<int16_t>(glyph.box.x + glyph.box.width);
    result.glyphBottom = static_cast<int16_t>(glyph.box.y + glyph.box.height);
    result.readConfidence = upright.confidence;
    std::fill(std::begin(result.turnedConfidence), std::end(result.turnedConfidence), -1.0f);

    // A reading that is not clearly the shape it claims, or a blob far from one
    // character's proportions (touching letters), carries no orientation.
    float confidence = std::min(verified.score, kUprightMargin);
    const double aspect = double(glyph.ink.cols) / glyph.ink.rows;
    if (verified.score >= kVerifiedReading && aspect >= kNarrowestGlyph && aspect <= 1.0 / kNarrowestGlyph) {
        // Half turn first: it is the commonest confusion and ends most checks early.
        float bestTurned = 0.0f;
        for (int turn : {2, 1, 3}) {
            const float c = ReadingAt(entry, base + turn).score;
            result.turnedConfidence[turn - 1] = c;
            bestTurned = std::max(bestTurned, c);
            if (verified.score - bestTurned - kMarginSlack <= kUprightMargin)
                break;
        }
        confidence = std::max(0.0f, verified.score - bestTurned - kMarginSlack);
    }
    if (ReadsValidWhenTurned(FirstCodePoint(upright.utf8)) || LooksAlikeTurned(glyph.ink) ||
        verified.specificity < kTurnSpecific) {
        result.turnSymmetric = 1;
        confidence = std::min(confidence, kSymmetricCeiling);
    }
    result.confidence = confidence;
    return true;
}

}  // namespace pell
