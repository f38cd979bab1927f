/*
 * Turns a library opened with dlopen into a table of function pointers and forwards each Session
 * call through it. The table is kept only after a complete lookup, so one null test on entries_
 * stands for the whole library. Box queries and crops rely on what the library kept from earlier
 * calls, so a sequence has to stay within one Session. The destructor undoes the constructor's
 * steps in reverse.
 */
#include "capture/image/detector/DetectorBinding.h"

#include "platform/fs/ModuleSymbol.h"

#include <dlfcn.h>

#include <cstring>
#include <memory>

namespace pell {

// The library's entry points with C linkage; results the callers never use are
// taken as int and ignored.
struct CDetectorBinding::EntryPoints {
    // dlsym checks no types, so each signature must match the library exactly; a mismatch would
    // compile and fail only when called. The lookup strings, odd spellings included, are the
    // exported names.
    int (*InitialCrop)(int);
    int (*UnInitialCrop)(int);
    int (*SetEffectRect)(int, EffectRect);
    int (*CaculateBoxesFromImage)(int, const uint8_t*, int, int, int);
    int (*GetBoxesCount)(int);
    DocumentBox (*GetBoxesAt)(int, int);
    int (*CropImageByBox)(int, const uint8_t*, int, int, int, DocumentBox, int);
    const uint8_t* (*GetDesImage)(int, int*, int*);
    int (*IsMultiCrop)(int, int);
    int (*GetPreviewSize)(int, int*, int*);
};

CDetectorBinding::CDetectorBinding(const std::string& libraryPath)
{
    module_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_)
        return;
    auto e = std::make_unique<EntryPoints>();
    // The single & evaluates every lookup even after one has missed, where && would stop at the
    // first.
    const bool all =
        BindSymbol(module_, "InitialCrop", e->InitialCrop) & BindSymbol(module_, "UnInitialCrop", e->UnInitialCrop) &
        BindSymbol(module_, "SetEffectRect", e->SetEffectRect) &
        BindSymbol(module_, "CaculateBoxesFromImage", e->CaculateBoxesFromImage) &
        BindSymbol(module_, "GetBoxesCount", e->GetBoxesCount) & BindSymbol(module_, "GetBoxesAt", e->GetBoxesAt) &
        BindSymbol(module_, "CropImageByBox", e->CropImageByBox) & BindSymbol(module_, "GetDesImage", e->GetDesImage) &
        BindSymbol(module_, "IsMultiCrop", e->IsMultiCrop) & BindSymbol(module_, "GetPreviewSize", e->GetPreviewSize);
    if (!all) {
        // Resetting module_ keeps the destructor from closing the handle a second time.
        dlclose(module_);
        module_ = nullptr;
        return;
    }
    e->InitialCrop(0);
    entries_ = std::move(e);
}

CDetectorBinding::~CDetectorBinding()
{
    // Waits for a Session still holding the lock, since it carries a raw pointer to the table.
    // UnInitialCrop must run before dlclose unmaps its code.
    std::lock_guard lock(mutex_);
    if (entries_) {
        entries_->UnInitialCrop(0);
        entries_.reset();
    }
    if (module_)
        dlclose(module_);
}

void CDetectorBinding::Session::SetMultiCrop(int multiCrop)
{
    if (entries_)
        entries_->IsMultiCrop(0, multiCrop);
}

void CDetectorBinding::Session::SetEffectRect(EffectRect rect)
{
    if (entries_)
        entries_->SetEffectRect(0, rect);
}

void CDetectorBinding::Session::CalculateBoxes(const uint8_t* pixels, int width, int height)
{
    if (entries_ && pixels && width > 0 && height > 0)
        entries_->CaculateBoxesFromImage(0, pixels, width, height, 3);
}

int CDetectorBinding::Session::BoxCount()
{
    return entries_ ? entries_->GetBoxesCount(0) : 0;
}

DocumentBox CDetectorBinding::Session::BoxAt(int index)
{
    if (!entries_)
        return DocumentBox{};
    // The index is passed on unchecked; callers stay below BoxCount().
    return entries_->GetBoxesAt(0, index);
}

void CDetectorBinding::Session::PreviewSize(int& width, int& height)
{
    width = height = 0;
    if (entries_)
        entries_->GetPreviewSize(0, &width, &height);
}

bool CDetectorBinding::Session::CropByBox(const uint8_t* pixels, int width, int height, int bytesPerPixel,
                                          const DocumentBox& box, CPicture& out)
{
    if (!entries_ || !pixels)
        return false;
    // The call's own result is ignored; success is judged by the picture that GetDesImage hands
    // back.
    entries_->CropImageByBox(0, pixels, width, height, bytesPerPixel, box, 0);
    int w = 0, h = 0;
    // 24-bit, bottom-up rows padded to 4 bytes, held by the library until its next crop.
    const uint8_t* cut = entries_->GetDesImage(0, &w, &h);
    if (!cut || w <= 0 || h <= 0)
        return false;
    return out.CreateFromArray(cut, w, h, 24);
}

}  // namespace pell
