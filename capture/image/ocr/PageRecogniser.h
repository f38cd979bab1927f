#pragma once
// Recognises the text of whole pages with Tesseract, word by word with their boxes,
// for the text layer of PDF pages and for text documents. Tesseract lives in the
// module libPellPageText.so (beside the program), which is opened with the models on
// the first page, not at construction. Pages are read one at a time (calls from
// several threads wait for each other).

#include "capture/image/pdf/PageText.h"

#include <memory>
#include <mutex>
#include <string>

namespace pell {

class CPageRecogniser : public IPageTextSource {
public:
    // `languages` as Tesseract names them ("chi_sim+eng").
    explicit CPageRecogniser(std::string languages);
    ~CPageRecogniser() override;
    CPageRecogniser(const CPageRecogniser&) = delete;
    CPageRecogniser& operator=(const CPageRecogniser&) = delete;

    const std::string& Languages() const { return languages_; }
    // Loads the models now (true when they load); pages would load them anyway.
    bool Load();
    // The page's lines and words in reading order; an empty text for a page without
    // text or when the models cannot be loaded.
    PageText ReadPageText(const GreyPageView& page) override;

private:
    struct Module;
    bool LoadLocked();

    std::string languages_;
    std::mutex mutex_;
    std::unique_ptr<Module> module_;
    bool tried_ = false;
    bool ready_ = false;
};

// The text of `text` as plain lines: the words of a line joined by one space, except
// between two Chinese, Japanese or Korean characters, which stand together.
std::string PlainText(const PageText& text);

}  // namespace pell
