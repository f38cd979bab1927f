/*
 * Reads text from 8-bit grey pictures with two Tesseract engines, one for Chinese and one for
 * Latin script, which Init must open first; without them reads come back empty. Both ways of
 * reading go through Prepare, which sets page mode, whitelist and picture on the chosen engine,
 * then recognise and clear it. That state lives in the engine, so reads on one reader must not
 * overlap.
 */
#include "outside/cardsdk/TextReader.h"

#include "platform/fonts/Utf8.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace pell::cardsdk {
namespace {

std::unique_ptr<tesseract::TessBaseAPI> OpenEngine(const std::filesystem::path& tessdata, const char* language)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(tessdata.c_str(), language, tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    // Raw pixels carry no resolution, so a fixed one spares Tesseract from estimating it.
    api->SetVariable("user_defined_dpi", "300");
    api->SetVariable("debug_file", "/dev/null");
    return api;
}

// Strips ASCII blanks only. Going byte by byte cannot split a UTF-8 character, as the bytes of
// multi-byte ones are all 0x80 or above.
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
    // If not ready, both engines are dropped, so a single loaded language is never used alone.
    if (!IsReady()) {
        chinese_.reset();
        latin_.reset();
        return false;
    }
    return true;
}

tesseract::TessBaseAPI* CTextReader::Prepare(const cv::Mat& grey, Script script, Layout layout,
                                             std::string_view allowed)
{
    tesseract::TessBaseAPI* api = script == Script::Chinese ? chinese_.get() : latin_.get();
    if (!api || grey.empty() || grey.type() != CV_8UC1)
        return nullptr;
    switch (layout) {
    // The raw-line mode reads short Chinese lines that the layout-analysing line
    // mode often drops altogether.
    case Layout::Line: api->SetPageSegMode(tesseract::PSM_RAW_LINE); break;
    case Layout::Block: api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK); break;
    case Layout::Character: api->SetPageSegMode(tesseract::PSM_SINGLE_CHAR); break;
    }
    // Set on each call, even when empty, because the engine would otherwise keep the previous
    // call's whitelist.
    api->SetVariable("tessedit_char_whitelist", std::string(allowed).c_str());
    // The row step is passed apart from the width: a 100-pixel-wide crop of a 640-wide picture
    // still has rows 640 bytes apart.
    api->SetImage(grey.data, grey.cols, grey.rows, 1, int(grey.step[0]));
    return api;
}

std::string CTextReader::Read(const cv::Mat& grey, Script script, Layout layout, std::string_view allowed)
{
    tesseract::TessBaseAPI* api = Prepare(grey, script, layout, allowed);
    if (!api)
        return {};
    std::unique_ptr<char[]> text(api->GetUTF8Text());
    api->Clear();
    return text ? Trim(text.get()) : std::string();
}

std::vector<ReadGlyph> CTextReader::ReadGlyphs(const cv::Mat& grey, Script script, Layout layout,
                                               std::string_view allowed)
{
    std::vector<ReadGlyph> glyphs;
    tesseract::TessBaseAPI* api = Prepare(grey, script, layout, allowed);
    if (!api)
        return glyphs;
    if (api->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        if (it && !it->Empty(tesseract::RIL_SYMBOL)) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
                int left = 0, top = 0, right = 0, bottom = 0;
                // In a do-while, continue jumps to the condition, so Next still moves on past the
                // skipped symbol.
                if (!text || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
                    continue;
                const float confidence = it->Confidence(tesseract::RIL_SYMBOL);
                bool startsLine = glyphs.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE);
                // A symbol may decode to several characters: each gets the whole symbol's box and
                // confidence, and only the first can start a line.
                for (char32_t c : DecodeUtf8(text.get()))
                    if (c != ' ' && c != '\n' && c != '\t') {
                        glyphs.push_back({c, cv::Rect(left, top, right - left, bottom - top), confidence, startsLine});
                        startsLine = false;
                    }
            } while (it->Next(tesseract::RIL_SYMBOL));
        }
    }
    // The iterator points into the engine's results, so its scope ends before they are cleared.
    api->Clear();
    return glyphs;
}

// Asks the engine's own character set, whatever whitelist was last set; false when the engine is
// not open.
bool CTextReader::CanRead(Script script, char32_t c) const
{
    const tesseract::TessBaseAPI* api = script == Script::Chinese ? chinese_.get() : latin_.get();
    return api && api->IsValidCharacter(EncodeUtf8(c).c_str());
}

}  // namespace pell::cardsdk
