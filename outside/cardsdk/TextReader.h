#pragma once
// Line and character recognition of card regions on Tesseract's LSTM engine, one
// engine per script: Chinese (chi_sim) for names, addresses and authorities, Latin
// (eng) for the digits of ID numbers.

#include <opencv2/core/mat.hpp>
#include <opencv2/core/types.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace pell::cardsdk {

enum class Script { Chinese, Latin };

// One character as the recogniser read it: its place in the picture handed to it and
// the recogniser's confidence (0 … 100).
struct ReadGlyph {
    char32_t c = 0;
    cv::Rect box;
    float confidence = 0;
    bool startsLine = false;
};

enum class Layout {
    Line,       // one line of text
    Block,      // several lines
    Character,  // one character
};

class CTextReader {
public:
    CTextReader();
    ~CTextReader();
    CTextReader(const CTextReader&) = delete;
    CTextReader& operator=(const CTextReader&) = delete;

    // Loads chi_sim and eng from `tessdata`. False when either cannot be loaded.
    bool Init(const std::filesystem::path& tessdata);
    bool IsReady() const { return chinese_ && latin_; }

    // Recognised UTF-8 text of an 8-bit grey region, lines joined with '\n' and
    // outer blanks trimmed; `allowed` limits the characters (empty: no limit).
    std::string Read(const cv::Mat& grey, Script script, Layout layout, std::string_view allowed = {});

    // The characters of the same reading with their places, in reading order; blanks
    // and line breaks are left out.
    std::vector<ReadGlyph> ReadGlyphs(const cv::Mat& grey, Script script, Layout layout, std::string_view allowed = {});

    // Whether the engine of `script` can produce the character at all.
    bool CanRead(Script script, char32_t c) const;

private:
    tesseract::TessBaseAPI* Prepare(const cv::Mat& grey, Script script, Layout layout, std::string_view allowed);

    std::unique_ptr<tesseract::TessBaseAPI> chinese_;
    std::unique_ptr<tesseract::TessBaseAPI> latin_;
};

}  // namespace pell::cardsdk
