// The image control's captures and saves: the busy-guarded capture, the writes of
// the working and the second image under the naming rule, and the merges.

#include "capture/image/control/ImageControl.h"

#include "capture/app/Log.h"
#include "capture/image/control/CaptureTarget.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/naming/FileNaming.h"
#include "capture/image/pdf/OnePagePdf.h"
#include "platform/fault/ScopedBusy.h"
#include "platform/fs/StagedFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace pell {

// A non-empty result means the picture was processed, not that it was saved: when the write fails
// the path is still returned, and only the missing IMAGE_EVENT_SAVED tells the difference. The
// events are fired after both the busy flag and the image lock are released.
std::string CImageControl::Capture(const std::string& target)
{
    std::string path;
    bool processed = false, written = false;
    {
        // Cleared before the events go out: a listener may start the next capture.
        const CScopedBusy busy(captureBusy_);
        // A refused capture returns before SetFailure, so it neither fires an event nor wipes the
        // failure text of the capture in progress.
        if (!busy.Held())
            return {};
        SetFailure({});
        if (context_.MultiCrop && context_.AdjustSkew)
            Guarded([this] { CaptureRegions(); });  // each region sends its own events
        else
            Guarded([&] { processed = ProcessAndSave(target, path, written); });
    }
    // Also taken after a region capture, which leaves processed false: the caller then gets one
    // closing event without a path and an empty string.
    if (!processed) {
        Fire(IMAGE_EVENT_CAPTURE_DONE);
        return {};
    }
    if (written) {
        Fire(IMAGE_EVENT_SAVED, &path);
        Fire(IMAGE_EVENT_CAPTURE_DONE);
    } else {
        Fire(IMAGE_EVENT_CAPTURE_DONE, &path);
    }
    return path;
}

// The return value says whether the chain ran; `written` says whether the file was stored.
// imageMutex_ is held from the chain to the end of the save, so working_ cannot be replaced by
// another holder of the lock in between.
bool CImageControl::ProcessAndSave(const std::string& target, std::string& path, bool& written)
{
    {
        std::lock_guard lock(imageMutex_);
        if (!RunChain())
            return false;
        const CaptureTarget where = ResolveCaptureTarget(target, context_.FilePath);
        std::string extension = SelectedFileType("jpg");
        // A PDF page starts as a JPEG on disk, from which WriteOnePagePdf then builds the
        // document.
        if (extension == "pdf")
            extension = "jpg";
        bool nameUsable = true;
        // A complete file path is taken as given: no name is made, the name check is skipped and
        // the selected extension is not appended.
        if (where.isFilePath) {
            path = where.path;
        } else {
            const std::string name = MakeFileName(context_, nameTypeSnapshot_, where.path, &working_, Now());
            nameUsable = !name.empty() && IsStorableFileName(name);
            path = JoinFileName(where.path, name, extension);
        }
        if (extension == "jpg")
            MakeJpegStorable(working_);
        const bool pdfPage = SelectedFileType("") == "pdf" && context_.PdfCollect == 0;
        // The text is read while the JPEG is encoded and written.
        std::future<PageText> pageText = nameUsable ? StartPageText(pdfPage) : std::future<PageText>();
        // With an unusable name Save is never reached, and `written` stays false without a "cannot
        // write" message.
        written = nameUsable && working_.Save(path, encoderFormat_);
        if (nameUsable && !written)
            SetFailure("cannot write " + path + ": " + ErrorText(errno));
        if (written && pdfPage) {
            // The JPEG stays beside the PDF; a PDF that could not be made is a failed save.
            const std::string pdf = OnePagePdfOf(path);
            // get() may be called only on a valid future, and it waits for the reading to end. A
            // null text tells the PDF writer that nothing was read, as opposed to an empty
            // PageText.
            const bool recognised = pageText.valid();
            const PageText text = recognised ? pageText.get() : PageText();
            written = WriteOnePagePdf(path, pdf, recognised ? &text : nullptr);
            // Set even when the PDF failed, so the caller's closing event names the PDF and not
            // the JPEG beside it.
            path = pdf;
        }
        // Reached after a failed save too: the second picture belongs to this capture and must not
        // be saved with a later one.
        second_.Clear();
    }
    return true;
}

// Listeners receive the full path, while the caller gets the bare name without folder or
// extension. On failure the path that was tried goes out with IMAGE_EVENT_CAPTURE_DONE and the
// result is empty.
std::string CImageControl::SaveWorkingImage(const std::string& folderArgument)
{
    std::string path, name;
    bool written = false;
    if (!Guarded([&] { written = SaveWorkingImageFile(folderArgument, path, name); }))
        written = false;
    if (!written) {
        Fire(IMAGE_EVENT_CAPTURE_DONE, &path);
        return {};
    }
    Fire(IMAGE_EVENT_SAVED, &path);
    return name;
}

// Stores working_ as it stands, without running the chain. For a PDF the JPEG is only an
// intermediate file, unlike in ProcessAndSave, and PdfCollect plays no part.
bool CImageControl::SaveWorkingImageFile(const std::string& folderArgument, std::string& path, std::string& name)
{
    bool written = false;
    {
        std::lock_guard lock(imageMutex_);
        const std::string folder = folderArgument.empty() ? context_.FilePath : folderArgument;
        name = MakeFileName(context_, nameTypeSnapshot_, folder, &working_, Now());
        std::string extension = SelectedFileType("bmp");
        const bool pdf = extension == "pdf";
        if (pdf)
            extension = "jpg";
        if (extension == "jpg")
            MakeJpegStorable(working_);
        // Built before the name is judged, so that the failure event has a path to report.
        path = JoinFileName(folder, name, extension);
        const bool nameUsable = !name.empty() && IsStorableFileName(name);
        std::future<PageText> pageText = nameUsable ? StartPageText(pdf) : std::future<PageText>();
        written = nameUsable && working_.Save(path, encoderFormat_);
        if (nameUsable && !written)
            SetFailure("cannot write " + path + ": " + ErrorText(errno));
        if (written && pdf) {
            const std::string pdfPath = JoinFileName(folder, name, "pdf");
            const bool recognised = pageText.valid();
            const PageText text = recognised ? pageText.get() : PageText();
            written = WriteOnePagePdf(path, pdfPath, recognised ? &text : nullptr);
            // The JPEG goes only once the PDF exists; if the PDF fails, the JPEG stays and `path`
            // keeps naming it.
            if (written) {
                std::error_code ec;
                // remove() also returns false for a file that is already gone, but then leaves ec
                // clear, so only real errors are logged.
                if (!std::filesystem::remove(path, ec) && ec)
                    WriteLog("The page JPEG " + path + " could not be removed: " + ec.message());
                path = pdfPath;
            }
        }
    }
    return written;
}

std::string CImageControl::SaveImage(const std::string& folder)
{
    SetFailure({});
    return SaveWorkingImage(folder);
}

// Has its own busy flag, so a running capture does not refuse it; the two meet only at
// imageMutex_. The flag is released before the event, so a listener may save again.
std::string CImageControl::SaveSecondImage(const std::string& folderArgument)
{
    std::string path;
    bool written = false;
    {
        const CScopedBusy busy(secondBusy_);
        if (!busy.Held())
            return {};
        Guarded([&] { written = SaveSecondImageFile(folderArgument, path); });
    }
    if (!written)
        return {};
    const int secondCamera = 1;
    Fire(IMAGE_EVENT_SAVED, &path, &secondCamera);
    return path;
}

bool CImageControl::SaveSecondImageFile(const std::string& folderArgument, std::string& path)
{
    bool written = false;
    {
        std::lock_guard lock(imageMutex_);
        if (!second_.IsValid())
            return false;
        const std::string folder = folderArgument.empty() ? context_.FilePath : folderArgument;
        const std::time_t now = Now();
        std::tm local{};
        localtime_r(&now, &local);
        path = JoinFileName(folder, TimeName(local), "jpg");
        // Quality and format are fixed here; the selected file type and encoderFormat_ do not
        // apply to the second picture.
        second_.SetJpegQuality(80);
        written = second_.Save(path, PictureFormat::Jpg);
        // Cleared whatever Save returned, so a failed write cannot be retried with the same
        // picture.
        second_.Clear();
    }
    return written;
}

// Empty when there is nothing to merge or the name cannot be stored. The lock ends with this call,
// so the merge itself runs without holding imageMutex_.
std::string CImageControl::MergedDocumentPath(const std::vector<std::string>& files, const char* fallbackType)
{
    std::lock_guard lock(imageMutex_);
    const std::string name = MakeFileName(context_, nameTypeSnapshot_, context_.FilePath, &working_, Now());
    if (files.empty() || name.empty() || !IsStorableFileName(name))
        return {};
    return JoinFileName(context_.FilePath, name, SelectedFileType(fallbackType));
}

std::string CImageControl::MergeToTiff(const std::vector<std::string>& files)
{
    std::string path;
    // `path` already holds the planned name while the writer runs, so it has to be cleared when
    // Guarded reports failure; otherwise the merge event would announce it.
    if (!Guarded([&] {
            path = MergedDocumentPath(files, "tif");
            if (!path.empty())
                path = WriteMultiPageTiff(files, path);
        }))
        path.clear();
    if (!path.empty())
        Fire(IMAGE_EVENT_MERGED, &path);
    return path;
}

std::string CImageControl::MergeToPdf(const std::vector<std::string>& files)
{
    std::string path;
    if (!Guarded([&] {
            path = MergedDocumentPath(files, "pdf");
            // The shared pointer keeps the text source alive for the whole write, as the writer
            // receives only the raw pointer.
            const std::shared_ptr<IPageTextSource> textSource = TextLayerSource();
            if (!path.empty())
                path = WriteMultiPagePdf(files, path, textSource.get());
        }))
        path.clear();
    if (!path.empty())
        Fire(IMAGE_EVENT_MERGED, &path);
    return path;
}

// Returns 1 for free and 0 for taken, using the same "bmp" fallback as SaveWorkingImageFile.
// Nothing is reserved, and a lookup that fails with an error counts as free.
int CImageControl::IsNextNameFree()
{
    std::lock_guard lock(imageMutex_);
    const std::string name = MakeFileName(context_, nameTypeSnapshot_, context_.FilePath, &working_, Now());
    std::error_code ec;
    return std::filesystem::exists(JoinFileName(context_.FilePath, name, SelectedFileType("bmp")), ec) ? 0 : 1;
}

}  // namespace pell
