/*
 * Keeps the state of the image pipeline: it takes in frames and a second picture, holds the
 * selectable lists and settings, and turns exceptions of guarded work into a stored failure text.
 * A frame enters through SetImage into working_, is changed in place by the processing chain and
 * is read back through GetImage, with imageMutex_ covering the pictures, lists and snapshots.
 * Initialize fills the lists, so until it has run the index setters accept nothing and no
 * recognition language is found. Index setters write to context_, while the index getters answer
 * from snapshots that follow at the next run.
 */
#include "capture/image/control/ImageControl.h"

#include "capture/app/Log.h"
#include "capture/image/FileTypes.h"
#include "capture/image/barcode/BarcodeReading.h"
#include "capture/image/control/ColourTypes.h"
#include "capture/image/control/EncoderChoice.h"
#include "capture/image/detector/DocumentDetection.h"
#include "capture/image/info/ImageInfo.h"
#include "capture/image/ocr/OcrLanguages.h"
#include "capture/image/ocr/TextDocument.h"
#include "platform/fault/CatchAll.h"

namespace pell {

// Nothing is put between the folder and the library name, so ProgramFolder has to bring its own
// trailing "/".
CImageControl::CImageControl(CAppContext& context, const CUIConfig& texts, const WaterMarkSettings& watermark)
    : context_(context), texts_(texts), watermark_(watermark), detector_(context.ProgramFolder + "libCropMutiRect.so")
{
}

CImageControl::~CImageControl()
{
    RemoveAllListeners();
}

void CImageControl::Fire(int eventId, const void* param1, const void* param2)
{
    listeners_.Fire(eventId, const_cast<void*>(param1), const_cast<void*>(param2));
}

int CImageControl::SetImage(const uint8_t* pixels, int width, int height, int bitsPerPixel, int /*reserved*/)
{
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    // Built in a local first: when the conversion fails the former working picture stays, and the
    // lock is held only for the move.
    CPicture picture;
    if (!picture.CreateFromArray(pixels, width, height, bitsPerPixel))
        return 0;
    std::lock_guard lock(imageMutex_);
    working_ = std::move(picture);
    return 1;
}

int CImageControl::SetOutputScale(float x, float y)
{
    // CaptureRegions applies these factors to each cut page after turning it; RunChain does not
    // read them. With 0.5 and 0.5 a region of 2001 × 1000 becomes 1000 × 500, as fractions are cut
    // off.
    scaleX_ = x;
    scaleY_ = y;
    return 1;
}

bool CImageControl::Guarded(const std::function<void()>& work)
{
    // OpenCV, the codecs and allocations throw; the failure ends this operation
    // only, with its failure event, and never leaves the component.
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        // Has to stand before std::exception, its base class, or a lack of memory would get the
        // general text.
        SetFailure("not enough memory for the picture");
    } catch (const std::exception& e) {
        SetFailure(std::string("the picture could not be processed: ") + e.what());
    } catch (...) {
        SetFailure("the picture could not be processed");
    }
    // SetFailure has released failureMutex_ by now; that mutex is not re-entrant, so
    // GetLastFailure must not be called while it is held.
    WriteLog("Image control: " + GetLastFailure());
    return false;
}

void CImageControl::SetFailure(const std::string& reason)
{
    // A mutex of its own, so that reading the failure text does not wait for a capture that holds
    // imageMutex_.
    std::lock_guard lock(failureMutex_);
    failure_ = reason;
}

std::string CImageControl::GetLastFailure()
{
    std::lock_guard lock(failureMutex_);
    return failure_;
}

const uint8_t* CImageControl::GetImage(int* width, int* height, int* bitsPerPixel, int* rowBytes)
{
    std::lock_guard lock(imageMutex_);
    // Each output pointer may be null. Without a valid picture the sizes become 0 and the result
    // null, so a caller can test either.
    const bool valid = working_.IsValid();
    if (width)
        *width = valid ? working_.GetWidth() : 0;
    if (height)
        *height = valid ? working_.GetHeight() : 0;
    if (bitsPerPixel)
        *bitsPerPixel = valid ? working_.GetBpp() : 0;
    if (rowBytes)
        *rowBytes = valid ? working_.GetRowBytes() : 0;
    return valid ? working_.GetBits() : nullptr;
}

int CImageControl::SetSecondImage(const uint8_t* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return 0;
    CPicture picture;
    // The second picture has no depth parameter: the buffer is always read as 24 bits per pixel.
    if (!picture.CreateFromArray(pixels, width, height, 24))
        return 0;
    std::lock_guard lock(imageMutex_);
    second_ = std::move(picture);
    return 1;
}

int CImageControl::DetectDocuments(const uint8_t* pixels, int width, int height, IntRect effectRect,
                                   ImagePoint* points, float* angles, int* count)
{
    // Runs on the tracker's thread: a failure there is that cycle's, not a capture's.
    int found = 0;
    std::string failure;
    if (!CatchAll(
            [&] {
                found = DetectDocumentBoxes(detector_, pixels, width, height, effectRect, context_.MultiCrop,
                                            context_.RotateMode, points, angles, count);
            },
            &failure)) {
        WriteLog("Image control: the document detection failed: " + failure);
        // The detection may have set the count before it threw; both values go back to 0 so that
        // they agree.
        found = 0;
        if (count)
            *count = 0;
    }
    return found;
}

int CImageControl::Initialize()
{
    {
        std::lock_guard lock(imageMutex_);
        scaleX_ = scaleY_ = 1.0f;
        captureBusy_ = false;
        secondBusy_ = false;
        documentStable_ = 0;

        fileTypes_ = OfferedFileTypes(context_.SupportPNGGIF != 0, context_.SupportPDF != 0);
        colourTypes_ = ColourTypeList(context_, texts_);
        // Emptied first, since a repeated Initialize would otherwise append the languages again.
        // Text and code are then added in pairs, so one index serves both lists.
        ocrLanguages_.clear();
        ocrLanguageCodes_.clear();
        for (const OcrLanguage& language : InstalledOcrLanguages()) {
            std::string text = texts_.Text(language.textKey);
            if (language.secondTextKey)
                text += "+" + texts_.Text(language.secondTextKey);
            ocrLanguages_.push_back(text);
            ocrLanguageCodes_.emplace_back(language.code);
        }

        // A stored index can lie beyond a list that became shorter: without grey there are two
        // colour types, so a stored 2 falls back to 0, colour.
        if (context_.ColorType < 0 || size_t(context_.ColorType) >= colourTypes_.size())
            context_.ColorType = 0;
        if (context_.FileType < 0 || size_t(context_.FileType) >= fileTypes_.size())
            context_.FileType = 0;
        // Taken after the range checks and before the encoder choice, because SelectedFileType
        // reads fileTypeSnapshot_.
        colourTypeSnapshot_ = context_.ColorType;
        fileTypeSnapshot_ = context_.FileType;
        // SaveImage before any processing run writes with the selected type's encoder.
        encoderFormat_ = ChooseEncoder(SelectedFileType(""), context_.CompressRatio).format;
    }
    // Sent after the block has released the lock, so a listener finds the lists complete and other
    // threads are not held up by it.
    Fire(IMAGE_EVENT_READY);
    return 1;
}

int CImageControl::SetAutoCrop(int autoCrop)
{
    // An unchanged value sends no event, so a listener that writes the same value back does not
    // start a loop.
    if (autoCrop == context_.AdjustSkew)
        return 0;
    context_.AdjustSkew = autoCrop;
    // The parameter is the address of a local variable: a listener may read it during the call but
    // must not keep it.
    Fire(IMAGE_EVENT_AUTOCROP_CHANGED, &autoCrop);
    return 1;
}

int CImageControl::SetAutoFrame(int autoFrame)
{
    if (autoFrame == context_.AutoFrame)
        return 0;
    context_.AutoFrame = autoFrame;
    return 1;
}

int CImageControl::SetCropAreaEnabled(int enabled)
{
    context_.CROPAREA = enabled;
    return 1;
}

std::vector<std::string> CImageControl::GetFileTypes()
{
    std::lock_guard lock(imageMutex_);
    return fileTypes_;
}

std::vector<std::string> CImageControl::GetColorTypes()
{
    std::lock_guard lock(imageMutex_);
    return colourTypes_;
}

int CImageControl::GetFileTypeIndex()
{
    std::lock_guard lock(imageMutex_);
    // The index of the last run, not the latest choice: after SetFileTypeIndex the old value is
    // returned until TakeSnapshots or Initialize copies the new one.
    return fileTypeSnapshot_;
}

int CImageControl::GetColorTypeIndex()
{
    std::lock_guard lock(imageMutex_);
    return colourTypeSnapshot_;
}

int CImageControl::SetFileTypeIndex(int index)
{
    std::lock_guard lock(imageMutex_);
    // An index outside the list is ignored but still answered with 1, unlike SetOcrLanguageIndex,
    // which answers 0.
    if (index >= 0 && size_t(index) < fileTypes_.size())
        context_.FileType = index;
    return 1;
}

int CImageControl::SetColorTypeIndex(int index)
{
    std::lock_guard lock(imageMutex_);
    if (index >= 0 && size_t(index) < colourTypes_.size())
        context_.ColorType = index;
    return 1;
}

std::vector<std::string> CImageControl::GetOcrLanguages()
{
    std::lock_guard lock(imageMutex_);
    return ocrLanguages_;
}

int CImageControl::SetOcrLanguageIndex(int index)
{
    std::lock_guard lock(imageMutex_);
    if (index < 0 || size_t(index) >= ocrLanguages_.size())
        return 0;
    context_.Language = index;
    return 1;
}

std::string CImageControl::RecognitionLanguage(bool evenWhenOff)
{
    std::lock_guard lock(imageMutex_);
    if ((!context_.OcrEnabled && !evenWhenOff) || ocrLanguageCodes_.empty())
        return {};
    // Initialize does not range-check Language, so it is done here: with three languages and a
    // stored 5, the first one is used.
    const int index = context_.Language;
    return ocrLanguageCodes_[index >= 0 && size_t(index) < ocrLanguageCodes_.size() ? size_t(index) : 0];
}

std::shared_ptr<IPageTextSource> CImageControl::TextLayerSource()
{
    const std::string language = RecognitionLanguage();
    return language.empty() ? nullptr : recognition_.For(language);
}

std::future<PageText> CImageControl::StartPageText(bool pdfPage)
{
    const std::string language = pdfPage ? RecognitionLanguage() : std::string();
    // A default-made future has no result behind it, so the caller must test valid() before get().
    if (language.empty())
        return {};
    std::lock_guard lock(imageMutex_);
    return recognition_.Start(working_, language);
}

int CImageControl::OcrToDocument(const std::vector<std::string>& pageFiles, const std::string& documentPath)
{
    // Asked for by name, so the switch is not consulted; the language is the one chosen.
    const std::string language = RecognitionLanguage(true);
    if (pageFiles.empty() || documentPath.empty() || language.empty())
        return 0;
    // Stays false when the work throws. The pages are read and the whole text is built before
    // WriteTextFile is entered, so a failed recognition does not touch the document file.
    bool written = false;
    Guarded([&] { written = WriteTextFile(documentPath, RtfDocument(recognition_.ReadFiles(pageFiles, language))); });
    return written ? 1 : 0;
}

std::string CImageControl::GetImageInfo(const std::string& path)
{
    return DescribeImageFile(path);
}

int CImageControl::AddListener(IEventListener* listener)
{
    return listeners_.AddListener(listener);
}

int CImageControl::RemoveListener(IEventListener* listener)
{
    listeners_.RemoveListener(listener);
    return 1;
}

int CImageControl::RemoveAllListeners()
{
    listeners_.RemoveAll();
    return 1;
}

void CImageControl::SetMultiCrop(int multiCrop)
{
    context_.MultiCrop = multiCrop;
}

int CImageControl::GetMultiCrop()
{
    return context_.MultiCrop;
}

void CImageControl::SetDocumentStable(int stable)
{
    // Atomic instead of locked, so the tracker can set it during a capture; RunChain reads it
    // once, as a yes or no for the automatic crop.
    documentStable_ = stable;
}

std::vector<std::string> CImageControl::DecodeBarcodes(const uint8_t* pixels, int width, int height,
                                                       int bitsPerPixel)
{
    // Works on the caller's buffer alone, so it needs neither imageMutex_ nor a working picture.
    return ReadBarcodeTexts(pixels, width, height, bitsPerPixel);
}

}  // namespace pell
