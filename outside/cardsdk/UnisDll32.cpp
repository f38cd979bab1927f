// C entry points of libUnisDll32.so. One recogniser per process, guarded by a lock;
// nothing thrown inside crosses the C boundary.

#include "outside/cardsdk/UnisDll32.h"

#include "outside/cardsdk/CardRecogniser.h"
#include "outside/cardsdk/CardRecord.h"
#include "outside/cardsdk/TextReader.h"
#include "platform/fs/ModulePath.h"
#include "platform/matfile/MatFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

// Held for the whole of a recognition, so calls from several threads run one after another on the
// single reader.
std::mutex g_lock;
std::unique_ptr<pell::cardsdk::CTextReader> g_reader;

bool HasChineseData(const std::filesystem::path& folder)
{
    // The error_code overload turns a missing or unreadable folder into false instead of an
    // exception. An empty folder is refused first, since the joined path would then point into the
    // working directory.
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_regular_file(folder / "chi_sim.traineddata", ec);
}

// Recognition data: the "tessdata" folder beside this library, else the folder that
// TESSDATA_PREFIX names, else the system's Tesseract data.
std::filesystem::path DefaultDataFolder()
{
    const std::filesystem::path beside =
        pell::ModulePathOfAddress(reinterpret_cast<const void*>(&InitSDK)).parent_path() / "tessdata";
    // Only the Chinese data is tested here; a folder that lacks the Latin data is still chosen,
    // and InitSDK then fails without trying the next one.
    if (HasChineseData(beside))
        return beside;
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && HasChineseData(prefix))
        return prefix;
    for (const char* system : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                               "/usr/share/tessdata"})
        if (HasChineseData(system))
            return system;
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int InitSDK(const char* data, int /*flags*/)
{
    try {
        std::lock_guard lock(g_lock);
        // Once a reader is loaded, later calls succeed at once and ignore `data`, even if it names
        // another folder.
        if (g_reader)
            return 1;
        const std::filesystem::path folder = data && *data ? std::filesystem::path(data) : DefaultDataFolder();
        if (folder.empty())
            return 0;
        // Loaded into a local first, so a failed Init leaves g_reader null and a later call can
        // try again.
        auto reader = std::make_unique<pell::cardsdk::CTextReader>();
        if (!reader->Init(folder))
            return 0;
        g_reader = std::move(reader);
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" __attribute__((visibility("default"))) int RecogniseAll(const char* picture, int /*mode*/, char* record,
                                                                   const char* portrait)
{
    try {
        if (!picture || !record)
            return 0;
        std::lock_guard lock(g_lock);
        if (!g_reader)
            return 0;
        const cv::Mat bgr = pell::ReadMatFile(picture);
        if (bgr.empty())
            return 0;
        pell::cardsdk::CCardRecogniser recogniser(*g_reader);
        pell::cardsdk::CardReading reading;
        if (!recogniser.Recognise(bgr, reading))
            return 0;
        // The record is filled before the portrait is written, so a failed portrait write returns
        // 0 with the record already complete. The back of a card, or a null or empty portrait
        // path, skips the write.
        pell::cardsdk::FillRecord(reading, record);
        if (reading.front && portrait && *portrait && !pell::WriteBmpFile(portrait, reading.portrait))
            return 0;
        return 1;
    } catch (...) {
        return 0;
    }
}
