/*
 * Feeds pictures to a shared recogniser, either from memory through a future or file by file on
 * the calling thread. The mutex covers only the choice of recogniser, not the reading, so a long
 * page does not hold up For.
 */
#include "capture/image/ocr/TextRecognition.h"

#include "capture/image/pdf/PdfPageImage.h"
#include "platform/fault/CatchAll.h"
#include "platform/fs/AtomicFile.h"
#include "platform/picture/Picture.h"

#include <system_error>

namespace pell {

std::shared_ptr<CPageRecogniser> CTextRecognition::For(const std::string& languages)
{
    std::lock_guard lock(mutex_);
    // Jobs keep their own reference, so a replaced recogniser lives until the last of them is
    // done.
    if (!recogniser_ || recogniser_->Languages() != languages)
        recogniser_ = std::make_shared<CPageRecogniser>(languages);
    return recogniser_;
}

std::future<PageText> CTextRecognition::Start(const CPicture& picture, const std::string& languages)
{
    auto recogniser = For(languages);
    // The grey page is made here, on the calling thread, so the job does not touch the caller's
    // picture.
    auto read = [recogniser, page = MakeGreyPage(picture)]() noexcept {
        PageText text;
        if (!CatchAll([&] { text = recogniser->ReadPageText(page.View()); }))
            return PageText{};
        return text;
    };
    try {
        return std::async(std::launch::async, std::move(read));
    } catch (const std::system_error&) {
        // No thread to be had: read on the calling thread.
        std::promise<PageText> done;
        done.set_value(read());
        return done.get_future();
    }
}

std::vector<PageText> CTextRecognition::ReadFiles(const std::vector<std::string>& files,
                                                  const std::string& languages)
{
    auto recogniser = For(languages);
    std::vector<PageText> pages(files.size());
    // Results are stored by index, so a file that fails keeps its empty slot and pages[i] still
    // belongs to files[i].
    for (size_t i = 0; i < files.size(); ++i)
        ReadPictureText(*recogniser, files[i], pages[i]);
    return pages;
}

bool ReadPictureText(CPageRecogniser& recogniser, const std::string& file, PageText& text)
{
    text = {};
    CPicture picture;
    if (!picture.Load(file))
        return false;
    const GreyPage grey = MakeGreyPage(picture);
    // The grey page is all that is read from here on, so the picture is dropped before the slow
    // recognition.
    picture.Clear();
    text = recogniser.ReadPageText(grey.View());
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& bytes)
{
    return WriteFileAtomically(path, bytes);
}

}  // namespace pell
