// The six exported functions of the analysis library: C entry points over the
// process's one analysis context. No exception leaves them: a throw becomes the
// failure status the entry point has for it, never success and never a status that
// asks the caller to try again.

#include "analysis/PellOCR_Win32.h"
#include "analysis/api/AnalysisContext.h"
#include "platform/fault/CatchAll.h"

using pell::CAnalysisContext;

namespace {

template <class Call>
int32_t Guarded(int32_t failure, Call&& call) noexcept
{
    int32_t status = failure;
    if (!pell::CatchAll([&] { status = call(CAnalysisContext::Module()); }))
        status = failure;
    return status;
}

}  // namespace

extern "C" {

KESTRA_API int32_t KESTRA_Initialize(void)
{
    return Guarded(KESTRA_STATUS_NOT_INITIALISED, [](CAnalysisContext& c) { return c.Initialize(); });
}

KESTRA_API int32_t KESTRA_SetImage(int width, int height, int depth, int channels, const unsigned char* pixels)
{
    return Guarded(KESTRA_STATUS_NO_IMAGE,
                   [&](CAnalysisContext& c) { return c.SetImage(width, height, depth, channels, pixels); });
}

KESTRA_API int32_t KESTRA_GetImageOrientation(int* orientation)
{
    const int32_t status = Guarded(KESTRA_STATUS_NO_ORIENTATION,
                                   [&](CAnalysisContext& c) { return c.GetImageOrientation(orientation); });
    if (status == KESTRA_STATUS_NO_ORIENTATION && orientation)
        *orientation = -1;
    return status;
}

KESTRA_API int32_t KESTRA_Recognize(void)
{
    return Guarded(KESTRA_STATUS_NO_IMAGE, [](CAnalysisContext& c) { return c.Recognize(); });
}

KESTRA_API int32_t KESTRA_OutPutPaperItem(int capacity, PaperItem* items, int* count)
{
    // "Array too small" would send the caller round again with a count never written.
    return Guarded(KESTRA_STATUS_NO_IMAGE,
                   [&](CAnalysisContext& c) { return c.OutPutPaperItem(capacity, items, count); });
}

KESTRA_API int32_t KESTRA_UnInitialize(void)
{
    // A context that could not be ended is not reported as ended.
    return Guarded(KESTRA_STATUS_NOT_INITIALISED, [](CAnalysisContext& c) { return c.UnInitialize(); });
}

}  // extern "C"
