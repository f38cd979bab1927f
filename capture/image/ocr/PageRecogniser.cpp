/*
 * Opens the recognition module at run time, binds its four C entry points and hands pages to the
 * engine behind them. Load and ReadPageText take the same mutex and both go through LoadLocked,
 * whose first attempt settles the answer for the life of the object. PlainText needs no engine and
 * only joins finished words into lines.
 */
#include "capture/image/ocr/PageRecogniser.h"

#include "capture/image/ocr/WideScript.h"
#include "platform/fs/ModulePath.h"
#include "platform/fs/ModuleSymbol.h"

#include <dlfcn.h>

#include <filesystem>

namespace pell {
namespace {

constexpr const char* kModuleName = "libPellPageText.so";

}  // namespace

// The opened module and its engine. The module stays loaded once opened: Tesseract's
// OpenMP threads may outlive the engine.
struct CPageRecogniser::Module {
    void* (*open)(const char*) = nullptr;
    int (*load)(void*) = nullptr;
    int (*read)(void*, const GreyPageView*, PageText*) = nullptr;
    void (*close)(void*) = nullptr;
    void* engine = nullptr;

    // The engine is set only after all four pointers are bound, so a Module dropped halfway
    // through LoadLocked never calls a null close.
    ~Module()
    {
        if (engine)
            close(engine);
    }
};

CPageRecogniser::CPageRecogniser(std::string languages) : languages_(std::move(languages)) {}

CPageRecogniser::~CPageRecogniser() = default;

bool CPageRecogniser::Load()
{
    std::lock_guard lock(mutex_);
    return LoadLocked();
}

bool CPageRecogniser::LoadLocked()
{
    // A failed attempt is final: models installed later are seen only by a new recogniser.
    if (tried_)
        return ready_;
    tried_ = true;
    // Beside the program first; then where the program's run path points (the SANE
    // backend's folder is below the programs', test programs are elsewhere).
    const std::filesystem::path beside =
        ModulePathOfAddress(reinterpret_cast<const void*>(&PlainText)).parent_path() / kModuleName;
    void* library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        library = dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return false;
    auto module = std::make_unique<Module>();
    if (!BindSymbol(library, "PellPageTextOpen", module->open) || !BindSymbol(library, "PellPageTextLoad", module->load) ||
        !BindSymbol(library, "PellPageTextRead", module->read) ||
        !BindSymbol(library, "PellPageTextClose", module->close))
        return false;
    module->engine = module->open(languages_.c_str());
    // When the models do not load, returning destroys the local Module, which closes the engine
    // just opened.
    if (!module->engine || module->load(module->engine) != 1)
        return false;
    module_ = std::move(module);
    ready_ = true;
    return true;
}

PageText CPageRecogniser::ReadPageText(const GreyPageView& page)
{
    PageText text;
    if (!page.pixels || page.width <= 0 || page.height <= 0)
        return text;
    std::lock_guard lock(mutex_);
    if (!LoadLocked() || module_->read(module_->engine, &page, &text) != 1)
        return {};
    return text;
}

std::string PlainText(const PageText& text)
{
    std::string out;
    for (const TextLine& line : text.lines) {
        for (size_t i = 0; i < line.words.size(); ++i) {
            // Only the two characters at the seam count: "PDF" before a Chinese word still gets a
            // space.
            if (i > 0 && !JoinsWithoutSpace(line.words[i - 1].utf8, line.words[i].utf8))
                out += ' ';
            out += line.words[i].utf8;
        }
        // The last line ends in a newline too; RtfDocument relies on it, as it emits only text
        // that a newline closes.
        out += '\n';
    }
    return out;
}

}  // namespace pell
