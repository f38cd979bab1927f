#include "outside/ocr/RecogEngine.h"

#include "outside/ocr/FramedText.h"
#include "outside/ocr/SmallPrint.h"
#include "outside/ocr/TextLines.h"
#include "outside/ocr/TurnConfusables.h"
#include "platform/fonts/Utf8.h"

#include <algorithm>
#include <cstring>

namespace pell {
namespace {

// Glyphs whose readings are kept. The calls of one orientation vote follow each other
// and share the readings of their glyph; a page repeats its letters, so later
// components of the same shape are answered from the readings of the first.
constexpr size_t kRecentGlyphs = 64;
// Share of agreeing ink of one glyph, and of glyphs alike enough that their turned
// readings stand for each other's.
constexpr double kSameGlyph = 0.9;
constexpr double kAlikeGlyph = 0.85;

// First code point of UTF-8 text; 0 when none.
uint32_t FirstCodePoint(const std::string& utf8)
{
    const std::u32string text = DecodeUtf8(utf8);
    return text.empty() ? 0 : uint32_t(text[0]);
}

// True when the text read stays a text when turned: one symbol that does ("x", "一"),
// or a word whose letters all do upside down ("ox", "pd").
bool TextReadsValidWhenTurned(const std::string& utf8)
{
    const std::u32string text = DecodeUtf8(utf8);
    if (text.size() == 1)
        return ReadsValidWhenTurned(text[0]);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t c) { return ReadsValidWhenHalfTurned(c); });
}

// True when a glyph read as one symbol may be Latin letters of small print that
// touch: the reading is Latin (or nothing), the glyph is small and not narrower than
// letters side by side. Larger print has single letters enough to tell its turn, so
// its glyphs are not worth the second reading.
bool MayBeLetters(const SymbolReading& reading, const cv::Mat& ink)
{
    const bool latinOrNothing = std::all_of(reading.utf8.begin(), reading.utf8.end(),
                                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return latinOrNothing && ink.rows <= CRecogEngine::kTallestWordGlyph &&
           ink.cols >= CRecogEngine::kWordAspect * ink.rows;
}

// The longest prefix of `utf8` of at most `bytes` bytes that ends on a whole symbol.
std::string WholeSymbolsPrefix(const std::string& utf8, size_t bytes)
{
    if (utf8.size() <= bytes)
        return utf8;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.substr(0, end);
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

bool SimilarSize(cv::Size a, cv::Size b)
{
    return std::abs(a.width - b.width) <= 2 && std::abs(a.height - b.height) <= 2;
}

// True for ink that is no symbol or word at any turn: a rule or a frame's side (a bar
// longer than any word is high and far longer than thick).
bool IsBar(const cv::Mat& ink)
{
    const int longer = std::max(ink.cols, ink.rows), shorter = std::min(ink.cols, ink.rows);
    return longer > CRecogEngine::kLongestBar * shorter && longer > CRecogEngine::kShortestRule;
}

// Confidences that the lines of a block of small print stand upright after 0…3
// quarter turns clockwise: confident when the lines run across and clearly more of
// their ink rises above their middle band than falls below it; else a rank by that
// lead, below any verified reading's. The print of a frame is a few short lines
// (table rows, figures, capitals): it must lead by more, and its lines must be found
// upside down as well.
std::array<float, 4> LinesUprightConfidences(const cv::Mat& ink, const SmallPrintBlock& block, bool framed)
{
    std::array<std::optional<LineEvidence>, 4> lines;
    for (int turn = 0; turn < 4; ++turn)
        lines[size_t(turn)] = FindLevelLines(TurnGlyph(ink, turn), block.letterSize);
    const float sureLead = framed ? CRecogEngine::kFramedLinesUprightLead : CRecogEngine::kLinesUprightLead;
    std::array<float, 4> confidences{};
    for (size_t turn = 0; turn < 4; ++turn) {
        const std::optional<LineEvidence>& asTurned = lines[turn];
        if (!asTurned)
            continue;
        // Upside down the same lines fall the other way: the evidence of both halves
        // the chance that where a row's ink is split decides.
        const std::optional<LineEvidence>& upsideDown = lines[(turn + 2) % 4];
        const double upright = upsideDown ? (asTurned->upright - upsideDown->upright) / 2 : asTurned->upright;
        if (upright <= 0)
            continue;
        const bool sure = !framed || upsideDown;
        const float lead = float(upright) - sureLead;
        confidences[turn] = lead > 0 && sure ? CRecogEngine::kUprightMargin + lead
                                             : CRecogEngine::kUnverifiedRank * float(upright);
    }
    return confidences;
}

// The score from which a reading of `symbols` symbols is checked against its turns.
// Chinese characters have many strokes, and words several letters; turned, they
// hardly ever fit another character's or word's shape, so a looser fit of the
// reference (thin strokes of small print, another face, letters run together) suffices.
float VerifiedLevel(const std::string& utf8, size_t symbols)
{
    constexpr uint32_t kFirstCjk = 0x2E80;
    return FirstCodePoint(utf8) >= kFirstCjk || symbols >= 2 ? CRecogEngine::kVerifiedCharacter
                                                             : CRecogEngine::kVerifiedReading;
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

CRecogEngine::CRecogEngine(Reader reader, Shapes shapes, Reader wordReader, Reader quickWordReader)
    : reader_(std::move(reader)), shapes_(std::move(shapes)), wordReader_(std::move(wordReader)),
      quickWordReader_(std::move(quickWordReader))
{
}

CRecogEngine::GlyphReadings& CRecogEngine::Entry(const cv::Mat& ink, bool readAfresh, int& turnOfInk)
{
    GlyphReadings* alike = nullptr;
    int alikeTurn = 0;
    for (GlyphReadings& entry : recent_) {
        for (int k = 0; k < 4; ++k) {
            const cv::Size turnedSize = k % 2 ? cv::Size(entry.ink.rows, entry.ink.cols) : entry.ink.size();
            if (!SimilarSize(turnedSize, ink.size()))
                continue;
            const double similarity = GlyphSimilarity(TurnGlyph(entry.ink, k), ink);
            if (similarity >= kSameGlyph || (!readAfresh && similarity >= kAlikeGlyph)) {
                turnOfInk = k;
                return entry;
            }
            if (!alike && similarity >= kAlikeGlyph) {
                alike = &entry;
                alikeTurn = k;
            }
        }
    }
    GlyphReadings fresh{ink.clone(), {}};
    // A glyph only alike one read before is read itself as it stands (its symbol may
    // differ in a detail); the turned readings of the alike glyph serve its turns.
    if (alike)
        for (int j = 1; j < 4; ++j)
            fresh.turns[j] = alike->turns[(alikeTurn + j) % 4];
    if (recent_.size() >= kRecentGlyphs)
        recent_.pop_back();
    recent_.push_front(std::move(fresh));
    turnOfInk = 0;
    return recent_.front();
}

CRecogEngine::VerifiedReading CRecogEngine::Verify(const cv::Mat& ink, SymbolReading reading)
{
    VerifiedReading verified{std::move(reading)};
    verified.symbols = DecodeUtf8(verified.reading.utf8).size();
    // A word is compared letter by letter, not squeezed into one character's square.
    const cv::Size field = verified.symbols >= 2 ? WordShapeField(ink) : cv::Size(kShapeSide, kShapeSide);
    double likeness = 0.0;
    const cv::Mat* closest = nullptr;
    const ShapeField glyphShape = ShapeFieldOf(ink, field);
    if (!verified.reading.utf8.empty()) {
        for (const cv::Mat& shape : shapes_(verified.reading.utf8)) {
            const double l = ShapeSimilarity(glyphShape, ShapeFieldOf(shape, field));
            if (l > likeness) {
                likeness = l;
                closest = &shape;
            }
        }
    }
    verified.score = float(std::max(0.0, likeness)) * verified.reading.confidence;
    verified.scoreWithoutMarks = verified.score;
    // A Latin symbol drawn in another number of pieces than the glyph has, or with
    // fewer holes, is another shape: a turned "h" is one stroke, never the two bars of
    // "="; an "A" upside down keeps its hole, which "V" lacks. (A glyph may lose a hole
    // to blur or ink spread, so fewer holes than drawn do not count against it.) The
    // strokes of a small Chinese character join and part too often for this to tell.
    if (closest && verified.symbols == 1 && verified.reading.utf8.size() == 1) {
        const GlyphTopology glyph = TopologyOf(ink), drawn = TopologyOf(*closest);
        if (glyph.pieces != drawn.pieces || glyph.holes > drawn.holes) {
            // Marks: small pieces above or below the symbol's body.
            const bool lacksOnlyMarks = glyph.pieces < drawn.pieces && glyph.holes <= drawn.holes &&
                                        drawn.largestShare >= kMainPiece && drawn.othersAboveOrBelow;
            verified.scoreWithoutMarks = lacksOnlyMarks ? verified.score : verified.score * kOtherTopology;
            verified.score *= kOtherTopology;
        }
    }
    // How much better the glyph fits the reference as drawn than the reference
    // turned: near zero for shapes that look alike turned, whatever they read as.
    if (closest) {
        double turnedLikeness = -1.0;
        for (int k = 1; k < 4; ++k)
            turnedLikeness =
                std::max(turnedLikeness, ShapeSimilarity(glyphShape, ShapeFieldOf(TurnGlyph(*closest, k), field)));
        verified.specificity = float(likeness - turnedLikeness);
    }
    return verified;
}

CRecogEngine::VerifiedReading CRecogEngine::WordReadingOf(const cv::Mat& turned)
{
    if (quickWordReader_ && turned.cols < kQuickWordAspect * turned.rows) {
        VerifiedReading quick = Verify(turned, quickWordReader_(turned));
        if (quick.score < kQuickWordFits)
            return quick;
    }
    return Verify(turned, wordReader_(turned));
}

const CRecogEngine::VerifiedReading& CRecogEngine::ReadingAt(GlyphReadings& entry, int turn)
{
    std::optional<VerifiedReading>& slot = entry.turns[turn % 4];
    if (!slot) {
        const cv::Mat turned = TurnGlyph(entry.ink, turn % 4);
        slot = Verify(turned, reader_(turned));
        // Small print: letters that touch read as one symbol verify badly; read as a
        // word they may verify well.
        if (wordReader_ && slot->score < kVerifiedReading && MayBeLetters(slot->reading, turned)) {
            VerifiedReading word = WordReadingOf(turned);
            if (word.symbols >= 2 && word.score > slot->score)
                slot = std::move(word);
        }
    }
    return *slot;
}

bool CRecogEngine::Recognise(const cv::Mat& grey, RecogResult& result)
{
    std::memset(&result, 0, sizeof result);
    // The orientation vote hands in a crop and then the same crop turned a quarter,
    // one row and one column larger; only then may a turn go unread.
    const bool nextTurn = grey.size() == cv::Size(lastCrop_.height + 1, lastCrop_.width + 1);
    lastCrop_ = grey.size();
    Glyph glyph = ExtractGlyph(grey);
    if (glyph.ink.empty())
        return false;
    // Small print (in a frame, or lines run together at a low resolution) is read by
    // its lines, not letter by letter: no symbol, only the confidence of the turn.
    // The vote's turns of a block are answered from the block as first handed in: at
    // a few pixels a line, the resampling of each turn would change the evidence.
    if (nextTurn && lastBlock_ && lastBlock_->turn < 3) {
        ++lastBlock_->turn;
        result.confidence = lastBlock_->confidences[size_t(lastBlock_->turn)];
        return false;
    }
    lastBlock_.reset();
    // Print in a frame, a table or on a dark bar is read without what surrounds it. The
    // thin rules of a frame may not survive the resampling of a turn, so the vote's
    // turns take the print found in the crop as first handed in, turned.
    std::optional<FramedPrint> framed;
    if (nextTurn && lastPrint_ && lastPrint_->turn < 3) {
        ++lastPrint_->turn;
        framed = lastPrint_->print;
        framed->ink = TurnGlyph(lastPrint_->print.ink, lastPrint_->turn);
    } else {
        lastPrint_.reset();
        framed = TextInsideFrame(glyph.ink);
        if (framed)
            lastPrint_ = HeldPrint{*framed, 0};
    }
    if (framed)
        glyph.ink = framed->ink;
    if (IsBar(glyph.ink))
        return false;
    std::optional<SmallPrintBlock> block = FindSmallPrint(glyph.ink);
    // Framed print may be words run together, too few letters for a block; its lines
    // still tell, and when they do not its words are read.
    if (!block && framed)
        block = SmallPrintBlock{framed->letterSize, framed->shapes};
    if (block) {
        const std::array<float, 4> confidences = LinesUprightConfidences(glyph.ink, *block, framed.has_value());
        if (!framed || std::any_of(confidences.begin(), confidences.end(), [](float c) { return c > 0; })) {
            lastBlock_ = BlockAnswer{0, confidences};
            result.confidence = confidences[0];
            return false;
        }
    }

    // A piece of a larger shape (a stroke of a character whose other strokes run out
    // of the crop) may read as a letter at any turn: it carries no orientation, and a
    // turn of it in the vote is not read at all.
    const bool piece = glyph.inkLeftOut > kPieceOfLargerShape * glyph.inkKept;
    if (nextTurn && piece)
        return false;
    int base = 0;
    GlyphReadings& entry = Entry(glyph.ink, !nextTurn, base);
    const VerifiedReading verified = ReadingAt(entry, base);
    const SymbolReading& upright = verified.reading;
    if (upright.utf8.empty())
        return false;

    ToUtf16(FirstCodePoint(upright.utf8), result.code, result.lowSurrogate);
    const std::string text = WholeSymbolsPrefix(upright.utf8, sizeof result.utf8 - 1);
    std::memcpy(result.utf8, text.data(), text.size());
    result.glyphLeft = static_cast<int16_t>(glyph.box.x);
    result.glyphTop = static_cast<int16_t>(glyph.box.y);
    result.glyphRight = static_cast<int16_t>(glyph.box.x + glyph.box.width);
    result.glyphBottom = static_cast<int16_t>(glyph.box.y + glyph.box.height);
    result.readConfidence = upright.confidence;
    std::fill(std::begin(result.turnedConfidence), std::end(result.turnedConfidence), -1.0f);

    // A reading that is not clearly the shape it claims, or a blob far from the
    // proportions of what it reads as (a word may be as wide as its letters allow),
    // carries no orientation: it ranks its turn only a little above those read as
    // nothing, below any verified lead. (The vote falls back on the ranking of the
    // last glyph when no glyph of the page is confident.)
    float confidence = piece ? 0.0f : kUnverifiedRank * verified.score;
    const double aspect = double(glyph.ink.cols) / glyph.ink.rows;
    const double symbols = double(std::max<size_t>(1, verified.symbols));
    if (verified.score >= VerifiedLevel(upright.utf8, verified.symbols) && !piece && aspect >= kNarrowestGlyph &&
        aspect <= symbols / kNarrowestGlyph) {
        // Half turn first: it is the commonest confusion and ends most checks early.
        float bestTurned = 0.0f;
        for (int turn : {2, 1, 3}) {
            const VerifiedReading& turned = ReadingAt(entry, base + turn);
            // A word stood on end is a bar and reads as one (l, i, |); a symbol that
            // says nothing of its own turn does not compete with the word.
            const bool barOfWord = turn != 2 && symbols >= 2 && turned.symbols == 1 &&
                                   TextReadsValidWhenTurned(turned.reading.utf8);
            // A turned reading that fits its reference turned back better than as drawn
            // (a turned "e" read as "e") speaks for the turn being checked, not for its own.
            const float ownTurn = std::clamp(1.0f + turned.specificity / kTurnSpecific, 0.0f, 1.0f);
            // A rival that lacks only the marks of its symbol (a T read as an "i", whose
            // dot is a component of its own) still names its turn: it counts in full.
            const float c = barOfWord ? 0.0f : turned.scoreWithoutMarks * ownTurn;
            result.turnedConfidence[turn - 1] = c;
            bestTurned = std::max(bestTurned, c);
            if (verified.score - bestTurned - kMarginSlack <= kUprightMargin)
                break;
        }
        const float lead = verified.score - bestTurned;
        // Below the confident level the lead ranks the turn: the turn that beats its
        // rivals by most wins a page where nothing is sure.
        confidence = lead - kMarginSlack > kUprightMargin
                          ? lead - kMarginSlack
                          : kUprightMargin * std::clamp(lead / (kUprightMargin + kMarginSlack), 0.0f, 1.0f);
    }
    if (TextReadsValidWhenTurned(upright.utf8) || LooksAlikeTurned(glyph.ink) ||
        verified.specificity < kTurnSpecific) {
        result.turnSymmetric = 1;
        confidence = std::min(confidence, kSymmetricCeiling);
    }
    result.confidence = confidence;
    return true;
}

}  // namespace pell
