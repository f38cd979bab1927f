/*
 * Carries one picture through the analysis: SetImage stores a copy, GetImageOrientation and
 * Recognize read it, and OutPutPaperItem hands out the results. A non-null recognition_ means
 * initialised, and an engaged items_ means the picture has been recognised. processed_ is kept
 * after Recognize because its size is needed to scale picture items back.
 */
#include "analysis/api/AnalysisContext.h"

#include "analysis/orientation/OrientationDetector.h"
#include "analysis/recognition/PageRecogniser.h"
#include "analysis/recognition/Recognition.h"
#include "outside/ocr/RecogDll.h"
#include "platform/picture/RowBytes.h"

#include <cstring>
#include <limits>

namespace pell {
namespace {

// Largest picture accepted: rows of at most 2^31 bytes in total.
constexpr int64_t kMaxPictureBytes = std::numeric_limits<int32_t>::max();

}  // namespace

CAnalysisContext& CAnalysisContext::Module()
{
    static CAnalysisContext context;
    return context;
}

void CAnalysisContext::DiscardPictures()
{
    input_.release();
    processed_.release();
    items_.reset();
}

int32_t CAnalysisContext::Initialize()
{
    input_.release();
    processed_.release();
    recognition_.reset();
    recognition_ = std::make_unique<CRecognition>();
    // Only marks the engine as wanted; a missing library shows at the first character, not here.
    RecogStart();
    return KESTRA_STATUS_OK;
}

int32_t CAnalysisContext::SetImage(int width, int height, int depth, int channels, const unsigned char* pixels)
{
    if (!pixels)
        return KESTRA_STATUS_NO_IMAGE;
    if (!recognition_)
        return KESTRA_STATUS_NOT_INITIALISED;
    // From here on the old picture is gone even if the new one is rejected; the two checks above
    // leave it in place.
    DiscardPictures();

    // 8 bits per channel; grey, blue-green-red or blue-green-red-alpha.
    if (depth != 8 || (channels != 1 && channels != 3 && channels != 4) || width <= 0 || height <= 0)
        return KESTRA_STATUS_NO_IMAGE;
    const int64_t rowBytes = PaddedRowBytes(width, channels * 8);
    if (rowBytes == 0 || rowBytes * height > kMaxPictureBytes)
        return KESTRA_STATUS_NO_IMAGE;

    // Wraps the caller's rows without copying: 5 pixels of 3 channels fill 15 bytes, padded to 16.
    // The clone owns its pixels, so the caller may free the buffer afterwards.
    const cv::Mat rows(height, width, CV_8UC(channels), const_cast<unsigned char*>(pixels), size_t(rowBytes));
    input_ = rows.clone();
    return KESTRA_STATUS_OK;
}

int32_t CAnalysisContext::GetImageOrientation(int* orientation)
{
    if (!recognition_)
        return KESTRA_STATUS_NOT_INITIALISED;
    if (input_.empty())
        return KESTRA_STATUS_NO_IMAGE;
    const int k = DetectOrientation(*recognition_, input_);
    if (orientation)
        *orientation = k;
    return k == -1 ? KESTRA_STATUS_NO_ORIENTATION : KESTRA_STATUS_OK;
}

int32_t CAnalysisContext::Recognize()
{
    // Tests the optional, not its size, so a page that gave no items also counts as recognised.
    if (items_) {
        items_.reset();
        return KESTRA_STATUS_ALREADY_RECOGNISED;
    }
    if (!recognition_)
        return KESTRA_STATUS_NOT_INITIALISED;
    if (input_.empty())
        return KESTRA_STATUS_NO_IMAGE;
    items_ = RecognisePage(*recognition_, input_, processed_);
    return KESTRA_STATUS_OK;
}

int32_t CAnalysisContext::OutPutPaperItem(int capacity, PaperItem* items, int* count) const
{
    const int held = items_ ? static_cast<int>(items_->size()) : 0;
    // A null array passes only when there is nothing to copy.
    if (!items)
        capacity = 0;
    if (capacity < held)
        return KESTRA_STATUS_ARRAY_TOO_SMALL;
    if (count)
        *count = held;
    if (held == 0)
        return KESTRA_STATUS_OK;

    std::memcpy(items, items_->data(), sizeof(PaperItem) * size_t(held));
    // Picture items come back in the coordinates of the picture that was set.
    const float sx = processed_.cols > 0 ? float(input_.cols) / float(processed_.cols) : 1.0f;
    const float sy = processed_.rows > 0 ? float(input_.rows) / float(processed_.rows) : 1.0f;
    for (int i = 0; i < held; ++i) {
        PaperItem& item = items[i];
        if (item.kind != KESTRA_ITEM_PICTURE)
            continue;
        // With 1000 columns set and 2000 processed, sx is 0.5 and a left of 301 becomes 150, the
        // fraction dropped.
        item.left = static_cast<int32_t>(float(item.left) * sx);
        item.right = static_cast<int32_t>(float(item.right) * sx);
        item.top = static_cast<int32_t>(float(item.top) * sy);
        item.bottom = static_cast<int32_t>(float(item.bottom) * sy);
    }
    return KESTRA_STATUS_OK;
}

int32_t CAnalysisContext::UnInitialize()
{
    // Calls the engine's own end only if a character had started it.
    RecogEnd();
    DiscardPictures();
    recognition_.reset();
    return KESTRA_STATUS_OK;
}

}  // namespace pell
