#include "capture/image/ocr/TesseractPageText.h"

#include "capture/image/ocr/OcrLanguages.h"
#include "capture/image/ocr/WideScript.h"
#include "platform/fault/CatchAll.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>

namespace pell {
namespace {

// Resolution Tesseract is told when a page carries none (a document camera page).
constexpr int kAssumedDpi = 300;

std::string Trimmed(const char* text)
{
    std::string s = text ? text : "";
    const auto notSpace = [](unsigned char c) { return c > ' '; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

}  // namespace

CTesseractPageText::~CTesseractPageText()
{
    if (api_)
        api_->End();
}

bool CTesseractPageText::Load()
{
    if (tried_)
        return ready_;
    tried_ = true;
    const std::string folder = TesseractDataFolder();
    if (folder.empty())
        return false;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(folder.c_str(), languages_.c_str(), tesseract::OEM_LSTM_ONLY) != 0)
        return false;
    api->SetPageSegMode(tesseract::PSM_AUTO);
    api->SetVariable("debug_file", "/dev/null");
    api_ = std::move(api);
    ready_ = true;
    return true;
}

PageText CTesseractPageText::ReadPageText(const GreyPageView& page)
{
    PageText text;
    if (!page.pixels || page.width <= 0 || page.height <= 0)
        return text;
    if (!Load())
        return text;
    // Tesseract's OpenMP teams are as large as the machine is idle: on a loaded
    // machine fixed teams wait on each other's descheduled threads and a page takes
    // many times longer.
    omp_set_dynamic(1);
    // Tesseract takes packed rows as bytes per pixel 0, with 1 as white like ours.
    api_->SetImage(page.pixels, page.width, page.height, page.bits == 1 ? 0 : 1, int(page.stride));
    const int dpi = std::max(page.xDpi, page.yDpi);
    api_->SetSourceResolution(dpi >= 70 && dpi <= 2400 ? dpi : kAssumedDpi);
    if (api_->Recognize(nullptr) != 0) {
        api_->Clear();
        return text;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE) || text.lines.empty()) {
                TextLine line;
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
                int x1 = 0, y1 = bottom, x2 = 0, y2 = bottom;
                if (!it->Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2))
                    y1 = y2 = bottom;
                line.top = top;
                line.bottom = bottom;
                line.baseline = std::clamp((y1 + y2) / 2, top + 1, bottom);
                text.lines.push_back(std::move(line));
            }
            std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_WORD));
            const std::string word = Trimmed(utf8.get());
            if (word.empty())
                continue;
            TextWord w{word, 0, 0, 0, 0};
            it->BoundingBox(tesseract::RIL_WORD, &w.left, &w.top, &w.right, &w.bottom);
            TextLine& line = text.lines.back();
            std::vector<TextWord>& words = line.words;
            // Tesseract gives Chinese characters one by one: a run of them is one word,
            // so that a search for a phrase finds it. A gap of half a character or more
            // (between fields, a table's columns) still parts them.
            if (!words.empty() && JoinsWithoutSpace(words.back().utf8, w.utf8) &&
                2 * (w.left - words.back().right) < line.baseline - line.top) {
                TextWord& last = words.back();
                last.utf8 += w.utf8;
                last.left = std::min(last.left, w.left);
                last.top = std::min(last.top, w.top);
                last.right = std::max(last.right, w.right);
                last.bottom = std::max(last.bottom, w.bottom);
            } else {
                words.push_back(std::move(w));
            }
        } while (it->Next(tesseract::RIL_WORD));
    }
    it.reset();
    api_->Clear();
    std::erase_if(text.lines, [](const TextLine& line) { return line.words.empty(); });
    return text;
}

}  // namespace pell

#define PELL_EXPORT __attribute__((visibility("default")))

extern "C" {

PELL_EXPORT void* PellPageTextOpen(const char* languages)
{
    pell::CTesseractPageText* engine = nullptr;
    pell::CatchAll([&] { engine = new pell::CTesseractPageText(languages ? languages : ""); });
    return engine;
}

PELL_EXPORT int PellPageTextLoad(void* engine)
{
    bool loaded = false;
    if (engine)
        pell::CatchAll([&] { loaded = static_cast<pell::CTesseractPageText*>(engine)->Load(); });
    return loaded ? 1 : 0;
}

PELL_EXPORT int PellPageTextRead(void* engine, const pell::GreyPageView* page, pell::PageText* text)
{
    if (!engine || !page || !text)
        return 0;
    return pell::CatchAll([&] { *text = static_cast<pell::CTesseractPageText*>(engine)->ReadPageText(*page); }) ? 1
                                                                                                                : 0;
}

PELL_EXPORT void PellPageTextClose(void* engine)
{
    delete static_cast<pell::CTesseractPageText*>(engine);
}
}
