#pragma once
// Reads one character image with Tesseract (Simplified Chinese and English, single
// character page segmentation), or one word of letters that touch.

#include <opencv2/core.hpp>

#include <memory>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace pell {

struct SymbolReading {
    std::string utf8;         // empty when nothing was read
    float confidence = 0.0f;  // 0…1
};

class CTesseractReader {
public:
    // `languages` as Tesseract names them ("chi_sim+eng"), for characters and for words;
    // data from the standard location or TESSDATA_PREFIX.
    // `quickWordLanguages` are those of ReadWordQuickly.
    explicit CTesseractReader(const std::string& languages = "chi_sim+eng",
                              const std::string& quickWordLanguages = "eng");
    ~CTesseractReader();
    CTesseractReader(const CTesseractReader&) = delete;
    CTesseractReader& operator=(const CTesseractReader&) = delete;

    bool IsReady() const { return ready_; }
    // `ink`: 8-bit, dark on light, cropped to the character. Scaled to a working
    // height and framed by white paper before reading.
    SymbolReading Read(const cv::Mat& ink);
    // Reads `ink` as one word (letters that touch each other); the text without spaces
    // and the word's confidence. Nothing when Tesseract finds more than one word.
    SymbolReading ReadWord(const cv::Mat& ink);
    // The same with the quick word languages (English alone): at less than half the
    // cost, since the Chinese model is tried on every reading of the character
    // languages, and less sure of small print. They have a Tesseract instance of their
    // own, started at the first quick word; when they cannot be had, the character
    // languages read.
    SymbolReading ReadWordQuickly(const cv::Mat& ink);

private:
    static SymbolReading ReadAs(tesseract::TessBaseAPI& api, const cv::Mat& ink, bool word);
    tesseract::TessBaseAPI& QuickWordApi();

    std::unique_ptr<tesseract::TessBaseAPI> api_;
    bool ready_ = false;
    std::string quickWordLanguages_;
    std::unique_ptr<tesseract::TessBaseAPI> quickWordApi_;  // null until the first quick word, or when they cannot be had
    bool quickWordApiTried_ = false;
};

}  // namespace pell
