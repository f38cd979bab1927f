/*
 * Looks for the first candidate folder that holds a usable model and offers the languages whose
 * model files are all there. Only the presence of the files is checked, not their content. The
 * environment and the disk are read on each call, so newly installed models show up without a
 * restart.
 */
#include "capture/image/ocr/OcrLanguages.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace pell {
namespace {

namespace fs = std::filesystem;

bool HasModels(const std::string& folder, const std::string& code)
{
    std::stringstream parts(code);
    std::string model;
    std::error_code ec;
    // chi_sim+eng needs both chi_sim.traineddata and eng.traineddata; one missing file rules the
    // language out.
    while (std::getline(parts, model, '+'))
        if (!fs::is_regular_file(fs::path(folder) / (model + ".traineddata"), ec))
            return false;
    return true;
}

}  // namespace

const std::vector<OcrLanguage>& OfferedOcrLanguages()
{
    static const std::vector<OcrLanguage> offered = {
        {"chi_sim+eng", "cslString", "enlString"},
        {"chi_sim", "cslString"},
        {"eng", "enlString"},
    };
    return offered;
}

std::string TesseractDataFolder()
{
    std::vector<std::string> folders;
    // An empty variable counts as unset. Its folders come first, but the standard ones stay in the
    // list as a fallback.
    if (const char* prefix = std::getenv("TESSDATA_PREFIX"); prefix && *prefix) {
        folders.emplace_back(std::string(prefix) + "/tessdata");
        folders.emplace_back(prefix);
    }
    for (const char* f : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                          "/usr/share/tessdata", "/usr/local/share/tessdata"})
        folders.emplace_back(f);
    for (const std::string& folder : folders)
        if (HasModels(folder, "eng") || HasModels(folder, "chi_sim"))
            return folder;
    return {};
}

std::vector<OcrLanguage> InstalledOcrLanguages()
{
    std::vector<OcrLanguage> installed;
    const std::string folder = TesseractDataFolder();
    if (folder.empty())
        return installed;
    for (const OcrLanguage& language : OfferedOcrLanguages())
        if (HasModels(folder, language.code))
            installed.push_back(language);
    return installed;
}

bool IsOfferedOcrLanguage(const std::string& code)
{
    // Compares the whole code and ignores what is installed, so eng+chi_sim is not accepted for
    // chi_sim+eng.
    for (const OcrLanguage& language : OfferedOcrLanguages())
        if (code == language.code)
            return true;
    return false;
}

}  // namespace pell
