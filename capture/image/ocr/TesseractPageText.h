#pragma once
// Tesseract's reading of whole pages, word by word with their boxes. It lives in the
// module libPellPageText.so, which programs open only when a page is to be read, so
// that Tesseract and its libraries are not loaded by every start of a program.

#include "capture/image/pdf/PageText.h"

#include <memory>
#include <string>

namespace tesseract {
class TessBaseAPI;
}

namespace pell {

class CTesseractPageText {
public:
    explicit CTesseractPageText(std::string languages) : languages_(std::move(languages)) {}
    ~CTesseractPageText();
    CTesseractPageText(const CTesseractPageText&) = delete;
    CTesseractPageText& operator=(const CTesseractPageText&) = delete;

    // Loads the models once; true when they loaded.
    bool Load();
    PageText ReadPageText(const GreyPageView& page);

private:
    std::string languages_;
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    bool tried_ = false;
    bool ready_ = false;
};

}  // namespace pell

// The module's entry points (C names, so that dlsym finds them). Calls on one engine
// must not overlap; the loader serialises them.
extern "C" {
void* PellPageTextOpen(const char* languages);
int PellPageTextLoad(void* engine);
int PellPageTextRead(void* engine, const pell::GreyPageView* page, pell::PageText* text);
void PellPageTextClose(void* engine);
}
