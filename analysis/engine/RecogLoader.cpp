// The OCR engine's three entry points as the analysis library calls them, loaded
// on first use. Loading libRecogDll.so brings in Tesseract, Leptonica and their
// network and crypto libraries (about 55 shared objects) and starting it reads the
// language models (about 70 MB, a quarter of a second); a program that never asks
// for an orientation or a recognition should pay for neither. RecogStart therefore
// only records that the engine is wanted; the library is opened from the folder of
// the analysis library itself and started when the first character is recognised.

#include "outside/ocr/RecogDll.h"
#include "platform/fs/ModuleSymbol.h"

#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>

namespace {

struct Engine {
    std::mutex lock;
    bool wanted = false;
    bool tried = false;  // one attempt per start: a missing engine is not looked for per character
    bool started = false;
    void* library = nullptr;
    int (*start)() = nullptr;
    int (*recognise)(int, int, struct _IplImage*, void*, int) = nullptr;
    int (*end)() = nullptr;
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

std::string OwnFolder()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname)
        return {};
    const std::string self = info.dli_fname;
    const size_t slash = self.find_last_of('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

// Opens and starts the engine once per RecogStart; false when it cannot be had.
bool EnsureStarted(Engine& engine)
{
    if (engine.started)
        return true;
    if (!engine.wanted || engine.tried)
        return false;
    engine.tried = true;
    if (!engine.library) {
        const std::string folder = OwnFolder();
        void* library = dlopen((folder + "libRecogDll.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library)
            library = dlopen("libRecogDll.so", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return false;
        if (!pell::BindSymbol(library, "RecogStart", engine.start) ||
            !pell::BindSymbol(library, "Inner_Recognize", engine.recognise) ||
            !pell::BindSymbol(library, "RecogEnd", engine.end)) {
            dlclose(library);
            return false;
        }
        engine.library = library;
    }
    engine.started = engine.start() == 1;
    return engine.started;
}

}  // namespace

extern "C" {

int RecogStart(void)
{
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> hold(engine.lock);
    engine.wanted = true;
    engine.tried = false;
    return 1;
}

int Inner_Recognize(int width, int height, struct _IplImage* image, void* result, int flag)
{
    Engine& engine = TheEngine();
    {
        std::lock_guard<std::mutex> hold(engine.lock);
        if (!EnsureStarted(engine)) {
            if (result)
                std::memset(result, 0, sizeof(RecogResult));
            return 0;
        }
    }
    return engine.recognise(width, height, image, result, flag);
}

int RecogEnd(void)
{
    Engine& engine = TheEngine();
    std::lock_guard<std::mutex> hold(engine.lock);
    // The library stays mapped: Tesseract's and OpenMP's threads and static state
    // do not survive an unload; a later start reuses it.
    if (engine.started)
        engine.end();
    engine.started = false;
    engine.wanted = false;
    engine.tried = false;
    return 1;
}

}  // extern "C"
