#include "outside/ocr/TesseractReader.h"

#include <omp.h>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace pell {
namespace {

// Tesseract reads characters best at about 40 pixels with a margin around them.
constexpr int kWorkingSize = 40;
constexpr int kMargin = 16;

// A word's letters are scaled by its height, as long as the word stays within this
// many working sizes.
constexpr int kLongestWord = 10;

// `ink` scaled so that a character's longer side, or a word's height, is the working
// size, framed by white paper.
cv::Mat Framed(const cv::Mat& ink, bool word)
{
    const double scale = word ? std::min(double(kWorkingSize) / ink.rows, double(kLongestWord * kWorkingSize) / ink.cols)
                              : double(kWorkingSize) / std::max(ink.rows, ink.cols);
    cv::Mat scaled;
    const cv::Size size(std::max(1, int(ink.cols * scale + 0.5)), std::max(1, int(ink.rows * scale + 0.5)));
    cv::resize(ink, scaled, size, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    cv::Mat framed;
    cv::copyMakeBorder(scaled, framed, kMargin, kMargin, kMargin, kMargin, cv::BORDER_CONSTANT, cv::Scalar(255));
    return framed;
}

// A started Tesseract instance of `languages`; null when it cannot be started.
std::unique_ptr<tesseract::TessBaseAPI> StartedApi(const std::string& languages)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    api->SetPageSegMode(tesseract::PSM_SINGLE_CHAR);
    api->SetVariable("debug_file", "/dev/null");
    // Glyphs come dark on light: the second look at an inverted image is wasted.
    api->SetVariable("tessedit_do_invert", "0");
    return api;
}

}  // namespace

CTesseractReader::CTesseractReader(const std::string& languages, const std::string& quickWordLanguages)
    : api_(StartedApi(languages)), ready_(api_ != nullptr), quickWordLanguages_(quickWordLanguages)
{
}

CTesseractReader::~CTesseractReader()
{
    if (quickWordApi_)
        quickWordApi_->End();
    if (api_)
        api_->End();
}

SymbolReading CTesseractReader::Read(const cv::Mat& ink)
{
    return ready_ ? ReadAs(*api_, ink, false) : SymbolReading{};
}

tesseract::TessBaseAPI& CTesseractReader::QuickWordApi()
{
    if (!quickWordApiTried_) {
        quickWordApiTried_ = true;
        quickWordApi_ = StartedApi(quickWordLanguages_);
    }
    return quickWordApi_ ? *quickWordApi_ : *api_;
}

SymbolReading CTesseractReader::ReadWord(const cv::Mat& ink)
{
    return ready_ ? ReadAs(*api_, ink, true) : SymbolReading{};
}

SymbolReading CTesseractReader::ReadWordQuickly(const cv::Mat& ink)
{
    return ready_ ? ReadAs(QuickWordApi(), ink, true) : SymbolReading{};
}

SymbolReading CTesseractReader::ReadAs(tesseract::TessBaseAPI& api, const cv::Mat& ink, bool word)
{
    SymbolReading reading;
    if (ink.empty() || ink.type() != CV_8UC1)
        return reading;
    // One small image gains nothing from Tesseract's worker threads; without this
    // every character would wake a thread per core.
    omp_set_num_threads(1);
    const cv::Mat framed = Framed(ink, word);
    api.SetPageSegMode(word ? tesseract::PSM_SINGLE_WORD : tesseract::PSM_SINGLE_CHAR);
    api.SetImage(framed.data, framed.cols, framed.rows, 1, int(framed.step));
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0)
        return reading;
    const tesseract::PageIteratorLevel level = word ? tesseract::RIL_WORD : tesseract::RIL_SYMBOL;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || it->Empty(level))
        return reading;
    std::unique_ptr<char[]> text(it->GetUTF8Text(level));
    if (!text)
        return reading;
    const float confidence = it->Confidence(level);
    if (word && it->Next(level))
        return reading;
    reading.utf8 = text.get();
    std::erase(reading.utf8, ' ');
    reading.confidence = std::clamp(confidence / 100.0f, 0.0f, 1.0f);
    return reading;
}

}  // namespace pell
