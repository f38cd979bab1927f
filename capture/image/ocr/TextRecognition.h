#pragma once
// Text recognition as the image control uses it: one recogniser for the language in
// use (made on first need, replaced when the language changes), pages read on a
// worker thread while the caller goes on (the page's JPEG is encoded meanwhile), and
// the text documents made from page files.

#include "capture/image/ocr/PageRecogniser.h"

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pell {

class CPicture;

class CTextRecognition {
public:
    // The recogniser for `languages` ("chi_sim+eng"); shared with the jobs still
    // reading with it.
    std::shared_ptr<CPageRecogniser> For(const std::string& languages);
    // Starts reading the text of a grey copy of `picture` on a worker thread.
    std::future<PageText> Start(const CPicture& picture, const std::string& languages);
    // The text of each picture file, in order (an empty text for a file that does not
    // load as a picture).
    std::vector<PageText> ReadFiles(const std::vector<std::string>& files, const std::string& languages);

private:
    std::mutex mutex_;
    std::shared_ptr<CPageRecogniser> recogniser_;
};

// Reads the text of the picture file `file`; false when it does not load as a picture.
bool ReadPictureText(CPageRecogniser& recogniser, const std::string& file, PageText& text);

// Writes `bytes` as the file at `path` (replacing it); false when that fails, and no
// incomplete file is left.
bool WriteTextFile(const std::string& path, const std::string& bytes);

}  // namespace pell
