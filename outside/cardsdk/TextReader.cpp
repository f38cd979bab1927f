#include "outside/cardsdk/TextReader.h"

#include "platform/fonts/Utf8.h"

#include <tesseract/baseapi.h>

namespace pell::cardsdk {
namespace {

std::unique_ptr<tesseract::TessBaseAPI> OpenEngine(const std::filesystem::path& tessdata, const char* language)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(tessdata.c_str(), language, tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    api->SetVariable("user_defined_dpi", "300");
    api->SetVariable("debug_file", "/dev/null");
    return api;
}

std::string Trim(std::string s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && blank(s[start]))
        ++start;
    return s.substr(start);
}

}  // namespace

CTextReader::CTextReader() = default;

CTextReader::~CTextReader()
{
    for (auto* api : {chinese_.get(), latin_.get()})
        if (api)
            api->End();
}

bool CTextReader::Init(const std::filesystem::path& tessdata)
{
    chinese_ = OpenEngine(tessdata, "chi_sim");
    latin_ = OpenEngine(tessdata, "eng");
    if (!IsReady()) {
        chinese_.reset();
        latin_.reset();
        return false;
    }
    return true;
}

std::string CTextReader::Read(const cv::Mat& grey, Script script, Layout layout, std::string_view allowed)
{
    tesseract::TessBaseAPI* api = script == Script::Chinese ? chinese_.get() : latin_.get();
    if (!api || grey.empty() || grey.type() != CV_8UC1)
        return {};
    switch (layout) {
    // The raw-line mode reads short Chinese lines that the layout-analysing line
    // mode often drops altogether.
    case Layout::Line: api->SetPageSegMode(tesseract::PSM_RAW_LINE); break;
    case Layout::Block: api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK); break;
    case Layout::Character: api->SetPageSegMode(tesseract::PSM_SINGLE_CHAR); break;
    }
    api->SetVariable("tessedit_char_whitelist", std::string(allowed).c_str());
    api->SetImage(grey.data, grey.cols, grey.rows, 1, int(grey.step[0]));
    std::unique_ptr<char[]> text(api->GetUTF8Text());
    api->Clear();
    return text ? Trim(text.get()) : std::string();
}

bool CTextReader::CanRead(Script script, char32_t c) const
{
    const tesseract::TessBaseAPI* api = script == Script::Chinese ? chinese_.get() : latin_.get();
    return api && api->IsValidCharacter(EncodeUtf8(c).c_str());
}

}  // namespace pell::cardsdk
