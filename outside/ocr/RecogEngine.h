#pragma once
// The OCR engine behind RecogStart / Inner_Recognize / RecogEnd.
//
// Its confidence answers "is this symbol upright as given?": the glyph is also read
// after one, two and three quarter turns, and the reading as given only counts by
// how much it beats the best turned reading. Symbols that read as a valid character
// when turned (o, s, x, n/u, p/d, 0, 8, 一, 口, 田 …) therefore never come back
// confident, and neither do glyphs that look alike after a half or quarter turn.

#include "outside/ocr/Glyph.h"
#include "outside/ocr/RecogDll.h"
#include "outside/ocr/TesseractReader.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>

namespace pell {

class CRecogEngine {
public:
    // Reads one turned glyph image (8-bit, dark ink on light paper, cropped to the ink).
    using Reader = std::function<SymbolReading(const cv::Mat& ink)>;

    static constexpr float kUprightMargin = 0.3f;      // readings at or below carry no turn check
    static constexpr double kSelfSimilarTurn = 0.85;   // glyph similarity that marks a symmetric glyph
    static constexpr float kSymmetricCeiling = 0.1f;   // confidence limit of a symmetric glyph

    explicit CRecogEngine(Reader reader);

    // Fills `result` for the character in `grey` (8-bit one-channel). False when no
    // symbol was read (code 0, confidence 0).
    bool Recognise(const cv::Mat& grey, RecogResult& result);

private:
    // Readings of one glyph at its four turns, filled on demand. The calls of one
    // orientation vote hand in the same glyph turned, so their readings are shared.
    struct GlyphReadings {
        cv::Mat ink;
        std::array<std::optional<SymbolReading>, 4> turns;
    };

    // The readings entry for `ink` and the turn of `ink` relative to it.
    GlyphReadings& Entry(const cv::Mat& ink, int& turnOfInk);
    const SymbolReading& ReadingAt(GlyphReadings& entry, int turn);

    Reader reader_;
    std::deque<GlyphReadings> recent_;
};

}  // namespace pell
