#pragma once
// The OCR engine behind RecogStart / Inner_Recognize / RecogEnd.
//
// Its confidence answers "is this symbol upright as read?". Each reading is verified:
// the symbol read is drawn in reference fonts and compared with the glyph's shape
// (Tesseract alone is sure of almost any reading, even of a turned glyph). The glyph
// is also read after one, two and three quarter turns, and the verified reading as
// given only counts by how much it beats the best verified turned reading. Symbols
// that read as a valid character when turned (o, s, x, n/u, p/d, 0, 8, 一, 口, 田 …)
// therefore never come back confident, and glyphs that look alike after a half or
// quarter turn, or that fit the reference of their reading turned about as well as
// drawn, are held below the confident level. A turned reading competes only as far as
// it names a turn of its own: one that fits its reference turned back better than as
// drawn does not, nor does a Latin symbol drawn in another number of pieces, or with
// fewer holes, than the glyph has (but one that lacks only its marks, such as the dot
// of an "i", does). Letters that touch each other (small print) are read as a word and
// verified against the word drawn in the same fonts; a glyph as wide as high, which
// may as well be a Chinese character, is first looked at by a quicker reading. Fragments
// that are no symbol at any turn (rules and frame sides) are answered at once, without
// a reading, and the vote's turns of a piece of a larger shape are not read. Blocks of
// small print (in a frame, or lines run together at a low resolution) are answered by
// their lines: Latin letters rise above their middle band far more often than they
// fall below it. Print in a frame, a table or a form field, and light print on a dark
// bar, are read without the rules or the bar around them. Readings are kept per glyph
// shape, so the letters a page repeats are read once.

#include "outside/ocr/FramedText.h"
#include "outside/ocr/Glyph.h"
#include "outside/ocr/RecogDll.h"
#include "outside/ocr/TesseractReader.h"

#include <array>
#include <deque>
#include <functional>
#include <vector>
#include <optional>

namespace pell {

class CRecogEngine {
public:
    // Reads one turned glyph image (8-bit, dark ink on light paper, cropped to the ink)
    // as one symbol, or (the word reader) as one word.
    using Reader = std::function<SymbolReading(const cv::Mat& ink)>;
    // Reference shapes of a UTF-8 text of one or more symbols (8-bit, dark ink,
    // cropped); empty when unknown.
    using Shapes = std::function<const std::vector<cv::Mat>&(const std::string& utf8)>;

    static constexpr float kUprightMargin = 0.3f;      // the orientation vote's confident level
    static constexpr float kVerifiedReading = 0.8f;    // score of a reading worth a turn check
    static constexpr float kVerifiedCharacter = 0.7f;  // the same for a Chinese character or a word
    static constexpr double kNarrowestGlyph = 0.5;     // width / height limits of one character
    static constexpr float kMarginSlack = 0.15f;       // lead over the turned readings that counts for nothing
    static constexpr double kSelfSimilarTurn = 0.85;   // glyph similarity that marks a symmetric glyph
    static constexpr float kSymmetricCeiling = 0.1f;   // confidence limit of a symmetric glyph
    static constexpr float kLinesUprightLead = 0.25f;  // share of line ink more above than below that is sure
    static constexpr float kFramedLinesUprightLead = 0.65f; // the same for the few lines of print in a frame
    static constexpr double kMainPiece = 0.8;         // share of a symbol's ink in its main piece beside marks
    static constexpr float kOtherTopology = 0.5f;      // score kept by a symbol drawn in another number of pieces
    static constexpr float kUnverifiedRank = 0.05f;    // confidence of an unverified reading, per unit of its score
    static constexpr float kTurnSpecific = 0.15f;      // lead of the upright reference over its turns
    static constexpr double kQuickWordAspect = 1.25;   // width / height below which a word is looked at quickly first
    static constexpr float kQuickWordFits = 0.3f;      // score of a quick word reading worth a full one
    static constexpr double kWordAspect = 0.8;         // width / height from which a glyph may be letters
    static constexpr int kTallestWordGlyph = 28;       // pixels: glyphs of small print, read as a word too
    static constexpr int kPieceOfLargerShape = 2;      // ink cut off at the border / ink kept that marks a piece
    static constexpr int kLongestBar = 10;             // longer / shorter side of ink that no symbol or word has
    static constexpr int kShortestRule = 3 * kTallestWordGlyph; // pixels: a bar this long is a rule, not a dash

    // Without a word reader every glyph is read as one symbol. A quick word reader, when
    // given, reads a glyph about as wide as high first (see WordReadingOf).
    CRecogEngine(Reader reader, Shapes shapes, Reader wordReader = {}, Reader quickWordReader = {});

    // Fills `result` for the character in `grey` (8-bit one-channel). False when no
    // symbol was read (code 0; the confidence is 0, or for a block of small print that
    // of its lines standing upright).
    bool Recognise(const cv::Mat& grey, RecogResult& result);

private:
    // Readings of one glyph at its four turns, filled on demand. The calls of one
    // orientation vote hand in the same glyph turned, and a page repeats its letters,
    // so the readings are shared by every glyph of that shape at any turn.
    struct VerifiedReading {
        SymbolReading reading;
        float score = 0.0f;      // reading confidence × shape likeness, 0…1
        float specificity = 0.0f; // likeness to the reference as drawn minus the best to its turns
        size_t symbols = 0;       // symbols in the reading's text
        // The score before the pieces check when the glyph lacks only small pieces of the
        // symbol (the dot of an "i", an accent), else the score.
        float scoreWithoutMarks = 0.0f;
    };
    struct GlyphReadings {
        cv::Mat ink;
        std::array<std::optional<VerifiedReading>, 4> turns;
    };

    // The readings entry for `ink` and the turn of `ink` relative to it. Unless
    // `readAfresh`, an entry of a glyph only alike serves as well.
    GlyphReadings& Entry(const cv::Mat& ink, bool readAfresh, int& turnOfInk);
    const VerifiedReading& ReadingAt(GlyphReadings& entry, int turn);
    VerifiedReading Verify(const cv::Mat& ink, SymbolReading reading);
    // The verified word reading of a turned glyph. A glyph about as wide as high may
    // as well be one Chinese character that read as Latin letters (small Chinese
    // print reads so at most turns): the quick word reader looks at it first, and
    // only what it reads as a word that fits the glyph is read by the word reader.
    VerifiedReading WordReadingOf(const cv::Mat& turned);

    // The block of small print of the previous call, the turn it was answered at and
    // its lines' confidences after 0…3 quarter turns clockwise.
    struct BlockAnswer {
        int turn = 0;
        std::array<float, 4> confidences{};
    };
    // The framed print of the previous call and the turn it was handed in at.
    struct HeldPrint {
        FramedPrint print;
        int turn = 0;
    };

    Reader reader_;
    Shapes shapes_;
    Reader wordReader_;
    Reader quickWordReader_;
    std::deque<GlyphReadings> recent_;
    cv::Size lastCrop_;  // size of the image of the previous call
    std::optional<BlockAnswer> lastBlock_;
    std::optional<HeldPrint> lastPrint_;
};

}  // namespace pell
