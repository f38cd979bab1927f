// C entry points of the OCR engine: one engine per process, started by RecogStart.

#include "outside/ocr/RecogDll.h"

#include "outside/ocr/GlyphRenderer.h"
#include "outside/ocr/RecogEngine.h"
#include "outside/ocr/TesseractReader.h"

#include <cstring>
#include <memory>
#include <opencv2/core/core_c.h>
#include <opencv2/core/types_c.h>

namespace {

// The engine's callbacks point into the reader and the shapes. Members are destroyed in reverse
// order, so the engine, declared last, goes first.
struct EngineState {
    std::unique_ptr<pell::CTesseractReader> reader;
    std::unique_ptr<pell::CGlyphRenderer> shapes;
    std::unique_ptr<pell::CRecogEngine> engine;
};

EngineState& State()
{
    static EngineState state;
    return state;
}

}  // namespace

extern "C" {

// A second start finds the engine and returns 1. Everything is built in locals first, so a failure
// leaves the state empty and a later start can try again.
RECOG_API int RecogStart(void)
{
    try {
        EngineState& state = State();
        if (state.engine)
            return 1;
        auto reader = std::make_unique<pell::CTesseractReader>();
        if (!reader->IsReady())
            return 0;
        auto shapes = std::make_unique<pell::CGlyphRenderer>();
        pell::CTesseractReader* readerPtr = reader.get();
        pell::CGlyphRenderer* shapesPtr = shapes.get();
        // Moving the unique_ptrs below does not move the objects they own, so these raw pointers
        // stay valid.
        state.engine = std::make_unique<pell::CRecogEngine>(
            [readerPtr](const cv::Mat& ink) { return readerPtr->Read(ink); },
            [shapesPtr](const std::string& text) -> const std::vector<cv::Mat>& { return shapesPtr->RenderText(text); },
            [readerPtr](const cv::Mat& ink) { return readerPtr->ReadWord(ink); },
            [readerPtr](const cv::Mat& ink) { return readerPtr->ReadWordQuickly(ink); });
        state.reader = std::move(reader);
        state.shapes = std::move(shapes);
        return 1;
    } catch (...) {
        return 0;
    }
}

RECOG_API int Inner_Recognize(int width, int height, struct _IplImage* image, void* result, int /*flag*/)
{
    if (!result)
        return 0;
    auto* record = static_cast<RecogResult*>(result);
    // Cleared before the checks, so a rejected image leaves code 0.
    std::memset(record, 0, sizeof *record);
    try {
        EngineState& state = State();
        if (!state.engine || !image || image->nChannels != 1 || image->depth != IPL_DEPTH_8U)
            return 0;
        // Only a header over the caller's pixels; nothing is copied.
        const cv::Mat grey = cv::cvarrToMat(image);
        if (grey.cols != width || grey.rows != height)
            return 0;
        // A 0 from here may still carry a confidence: for small print the engine reports how well
        // the turn fits but names no symbol.
        return state.engine->Recognise(grey, *record) ? 1 : 0;
    } catch (...) {
        // Wipes a half-filled record; exceptions must not cross the C boundary.
        std::memset(record, 0, sizeof *record);
        return 0;
    }
}

RECOG_API int RecogEnd(void)
{
    EngineState& state = State();
    // The engine goes before the objects its callbacks use. Without a start the resets do nothing.
    state.engine.reset();
    state.reader.reset();
    state.shapes.reset();
    return 1;
}

}  // extern "C"
