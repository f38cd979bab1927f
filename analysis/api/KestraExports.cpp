// The six exported functions of the analysis library: C entry points over the
// process's one analysis context. No exception leaves them.

#include "analysis/PellOCR_Win32.h"
#include "analysis/api/AnalysisContext.h"

using pell::CAnalysisContext;

extern "C" {

KESTRA_API int32_t KESTRA_Initialize(void)
{
    try {
        return CAnalysisContext::Module().Initialize();
    } catch (...) {
        // Initialize drops the old recognition_ before building the new one, so after a failed
        // construction SetImage also reports not initialised.
        return KESTRA_STATUS_NOT_INITIALISED;
    }
}

KESTRA_API int32_t KESTRA_SetImage(int width, int height, int depth, int channels, const unsigned char* pixels)
{
    try {
        return CAnalysisContext::Module().SetImage(width, height, depth, channels, pixels);
    } catch (...) {
        // Copying the pixels can throw when memory runs out; the old picture is already discarded
        // by then, so none is held.
        return KESTRA_STATUS_NO_IMAGE;
    }
}

KESTRA_API int32_t KESTRA_GetImageOrientation(int* orientation)
{
    try {
        return CAnalysisContext::Module().GetImageOrientation(orientation);
    } catch (...) {
        // The exception may come before the turn was stored, so -1 is written here to keep the
        // output defined.
        if (orientation)
            *orientation = -1;
        return KESTRA_STATUS_NO_ORIENTATION;
    }
}

KESTRA_API int32_t KESTRA_Recognize(void)
{
    try {
        return CAnalysisContext::Module().Recognize();
    } catch (...) {
        // items_ is assigned only after RecognisePage returns, so a throw there leaves the picture
        // unrecognised and a later call tries again.
        return KESTRA_STATUS_NO_IMAGE;
    }
}

KESTRA_API int32_t KESTRA_OutPutPaperItem(int capacity, PaperItem* items, int* count)
{
    try {
        return CAnalysisContext::Module().OutPutPaperItem(capacity, items, count);
    } catch (...) {
        return KESTRA_STATUS_ARRAY_TOO_SMALL;
    }
}

KESTRA_API int32_t KESTRA_UnInitialize(void)
{
    try {
        return CAnalysisContext::Module().UnInitialize();
    } catch (...) {
        return KESTRA_STATUS_OK;
    }
}

}  // extern "C"
