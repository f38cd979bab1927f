/*
 * Guards a capture with a busy flag and swaps the name, colour and file type settings for its
 * duration. Prepare works out the overrides, BeginCapture claims the flag and installs them,
 * OnFileSaved decides what follows each written file, and RestoreSettings puts the old values
 * back. OnCaptureDone releases the flag but restores nothing, so RestoreSettings has to come
 * first: a capture begun in between would save the overrides as the settings to return to.
 */
#include "capture/session/CaptureController.h"

#include "capture/app/AppContext.h"
#include "capture/image/pdf/OnePagePdf.h"

#include <algorithm>

namespace pell {

CCaptureController::CCaptureController(CAppContext& ctx) : ctx_(ctx) {}

int CCaptureController::IndexOf(const std::vector<std::string>& list, const std::string& text)
{
    auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : int(it - list.begin());
}

std::optional<CaptureOverrides> CCaptureController::Prepare(CaptureCommand command,
                                                             const std::vector<std::string>& fileTypes,
                                                             const std::vector<std::string>& colorTypes,
                                                             const std::string& blackWhiteText)
{
    CaptureOverrides o{ctx_.FileType, ctx_.ColorType, ctx_.NameType};
    switch (command) {
    case CaptureCommand::Normal:
        break;
    case CaptureCommand::BlackWhite: {
        const int bw = IndexOf(colorTypes, blackWhiteText);
        // Without the entry the command yields no overrides at all, rather than a capture in the
        // current colour type.
        if (bw < 0)
            return std::nullopt;
        o.ColorType = bw;
        break;
    }
    case CaptureCommand::Barcode:
        // Barcode changes no setting; the kind stays pending until OnFileSaved consumes it.
        SetKind(CaptureKind::Barcode);
        break;
    case CaptureCommand::Pdf: {
        const int pdf = IndexOf(fileTypes, "pdf");
        if (pdf < 0)
            return std::nullopt;
        o.FileType = pdf;
        break;
    }
    }
    return o;
}

bool CCaptureController::MarkBusy()
{
    bool expected = false;
    // Test and set are one atomic step, so of two simultaneous triggers just one gets true.
    return busy_.compare_exchange_strong(expected, true);
}

bool CCaptureController::BeginCapture()
{
    return MarkBusy();
}

bool CCaptureController::BeginCapture(const CaptureOverrides& overrides)
{
    if (!MarkBusy())
        return false;
    // Saving comes after the busy check, so a refused call cannot overwrite the values a running
    // capture still has to restore.
    std::lock_guard lock(savedMutex_);
    savedNameType_ = ctx_.NameType;
    savedColorType_ = ctx_.ColorType;
    savedFileType_ = ctx_.FileType;
    ctx_.NameType = overrides.NameType;
    ctx_.ColorType = overrides.ColorType;
    ctx_.FileType = overrides.FileType;
    return true;
}

SavedFileActions CCaptureController::OnFileSaved(const std::string& path, const std::string& fileTypeText,
                                                 const int* secondCameraFlag)
{
    SavedFileActions a;
    const bool isPdf = fileTypeText == "pdf";
    // Pages of a multi-page file are reported once, when the whole file is written.
    if (ctx_.PdfCollect && (isPdf || fileTypeText == "tif"))
        return a;
    a.AddToList = true;
    a.Sign = ctx_.FileSigning && !isPdf;
    a.FollowUpPath = path;
    if (isPdf && !ctx_.PdfCollect) {
        // The follow-up works on the page's JPEG instead of the PDF, and the caller is told to
        // remove it afterwards.
        a.FollowUpPath = PageJpegOf(path);
        a.RemoveFollowUp = true;
    }
    const bool firstCamera = !secondCameraFlag || *secondCameraFlag == 0;
    int kind = kind_.load();
    // The exchange back to None makes the action one-shot: if two files arrive together, one gets
    // it. A file with a second camera flag of 1 leaves the kind pending for the first camera.
    if (firstCamera && kind == static_cast<int>(CaptureKind::IdCardRecognition) &&
        kind_.compare_exchange_strong(kind, static_cast<int>(CaptureKind::None)))
        a.StartCardTool = true;
    else if (firstCamera && kind == static_cast<int>(CaptureKind::Barcode) &&
             kind_.compare_exchange_strong(kind, static_cast<int>(CaptureKind::None)))
        a.ShowBarcodes = true;
    return a;
}

void CCaptureController::RestoreSettings()
{
    std::lock_guard lock(savedMutex_);
    if (savedColorType_ != -1)
        ctx_.ColorType = savedColorType_;
    if (savedNameType_ != -1)
        ctx_.NameType = savedNameType_;
    if (savedFileType_ != -1)
        ctx_.FileType = savedFileType_;
    // -1 means nothing is saved, so a repeated call, or one after the plain BeginCapture, changes
    // nothing.
    savedColorType_ = savedNameType_ = savedFileType_ = -1;
}

std::string CCaptureController::OnCaptureDone(const char* failedPath, const std::string& errSaveImageText)
{
    std::string message;
    if (failedPath && *failedPath)
        message = SaveFailedMessage(failedPath, errSaveImageText);
    busy_.store(false);
    return message;
}

std::string CCaptureController::SaveFailedMessage(const std::string& path, const std::string& errSaveImageText)
{
    return "Save" + path + "Failed\n" + errSaveImageText + " \n \\ / : * ? \" < > |";
}

}  // namespace pell
