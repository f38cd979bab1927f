#pragma once
// Reads one character image with Tesseract (Simplified Chinese and English, single
// character page segmentation).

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
    // `languages` as Tesseract names them ("chi_sim+eng"); data from the standard
    // location or TESSDATA_PREFIX.
    explicit CTesseractReader(const std::string& languages = "chi_sim+eng");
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

private:
    SymbolReading ReadAs(const cv::Mat& ink, bool word);

    std::unique_ptr<tesseract::TessBaseAPI> api_;
    bool ready_ = false;
};

}  // namespace pell
