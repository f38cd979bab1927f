#pragma once
// The recognition languages the program offers, and which of them Tesseract can read
// here: a language counts as installed when every one of its models is in
// Tesseract's data folder.

#include <string>
#include <vector>

namespace pell {

struct OcrLanguage {
    const char* code;                     // Tesseract's name: "chi_sim+eng"
    const char* textKey;                  // UI text of the entry in the language list
    const char* secondTextKey = nullptr;  // for two languages: the second's text, after a "+"
};

// Every offered language, in list order: Simplified Chinese with English (the
// default: pages mix both), Simplified Chinese, English.
const std::vector<OcrLanguage>& OfferedOcrLanguages();

// Tesseract's data folder: TESSDATA_PREFIX (or its "tessdata" folder) when set, else
// the first standard folder that holds models; empty when none is found.
std::string TesseractDataFolder();

// The offered languages whose models are all installed, in list order.
std::vector<OcrLanguage> InstalledOcrLanguages();

// True when `code` is an offered language ("chi_sim+eng", "eng", "chi_sim").
bool IsOfferedOcrLanguage(const std::string& code);

}  // namespace pell
