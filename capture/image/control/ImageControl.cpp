#include "capture/image/control/ImageControl.h"

#include "capture/image/FileTypes.h"
#include "capture/image/barcode/BarcodeReading.h"
#include "capture/image/control/CaptureTarget.h"
#include "capture/image/control/ColourTypes.h"
#include "capture/image/control/EncoderChoice.h"
#include "capture/image/control/ResolutionRule.h"
#include "capture/image/control/SecondImageMerge.h"
#include "capture/image/detector/DocumentDetection.h"
#include "capture/image/enhance/ScanModeEnhancement.h"
#include "capture/image/info/ImageInfo.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/naming/FileNaming.h"
#include "capture/image/ocr/OcrLanguages.h"
#include "capture/image/ocr/TextDocument.h"
#include "capture/image/orientation/TextOrientationStep.h"
#include "capture/image/pdf/OnePagePdf.h"
#include "capture/image/watermark/WaterMarkRenderer.h"
#include "capture/app/Log.h"
#include "platform/fault/CatchAll.h"
#include "platform/fault/ScopedBusy.h"
#include "platform/fs/StagedFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace pell {

namespace {

// A rectangle of a width × height picture (right and bottom exclusive) in the
// same picture turned as RotateByMode turns it.
IntRect TurnedCrop(const IntRect& r, int width, int height, int rotateMode)
{
    switch (rotateMode) {
    case 1:  // a quarter counter-clockwise: (x, y) → (y, width - 1 - x)
        return {r.Top, width - r.Right, r.Bottom, width - r.Left};
    case 2:
        return {width - r.Right, height - r.Bottom, width - r.Left, height - r.Top};
    case 3:  // a quarter clockwise: (x, y) → (height - 1 - y, x)
        return {height - r.Bottom, r.Left, height - r.Top, r.Right};
    default:
        return r;
    }
}

void RotateByMode(CPicture& picture, int rotateMode)
{
    switch (rotateMode) {
    case 1:
        picture.RotateLeft();
        break;
    case 2:
        picture.Rotate180();
        break;
    case 3:
        picture.RotateRight();
        break;
    default:
        break;
    }
}

void SetDpi(CPicture& picture, int dpi)
{
    picture.SetXDPI(dpi);
    picture.SetYDPI(dpi);
}

}  // namespace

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
    CPicture picture;
    if (!picture.CreateFromArray(pixels, width, height, bitsPerPixel))
        return 0;
    std::lock_guard lock(imageMutex_);
    working_ = std::move(picture);
    return 1;
}

int CImageControl::SetOutputScale(float x, float y)
{
    scaleX_ = x;
    scaleY_ = y;
    return 1;
}

std::string CImageControl::SelectedFileType(const std::string& fallback) const
{
    if (fileTypeSnapshot_ < 0 || size_t(fileTypeSnapshot_) >= fileTypes_.size())
        return fallback;
    return fileTypes_[size_t(fileTypeSnapshot_)];
}

void CImageControl::TakeSnapshots()
{
    colourTypeSnapshot_ = context_.ColorType;
    fileTypeSnapshot_ = context_.FileType;
    nameTypeSnapshot_ = context_.NameType;
}

void CImageControl::EnhancePage()
{
    cv::Mat page = working_.AsMat();
    const bool deskewAllowed =
        EnhanceForScanMode(page, context_.CaptureModes, context_.CaptureModeIndex, context_.Denoise != 0);
    if (deskewAllowed && context_.AdjustSkewText && deskew_ && working_.GetBpp() == 24)
        deskew_->Deskew(working_);
}

void CImageControl::FinishPage()
{
    const ColourConversion conversion = SelectColourConversion(colourTypes_, colourTypeSnapshot_, texts_);
    ConvertColourType(working_, conversion);

    const std::string fileType = SelectedFileType("");
    const EncoderChoice encoder = ChooseEncoder(fileType, context_.CompressRatio);
    encoderFormat_ = encoder.format;
    working_.SetJpegQuality(encoder.jpegQuality);

    RenderWaterMark(working_, watermark_, Now());

    if (encoderFormat_ == PictureFormat::Jpg && conversion == ColourConversion::BlackAndWhite)
        MakeJpegStorable(working_);
    if (fileType == "tif")
        working_.SetTiffCodec(conversion == ColourConversion::BlackAndWhite ? TiffCodec::CcittG4 : TiffCodec::None);
}

int CImageControl::ProcessImage()
{
    int result = 0;
    Guarded([&] { result = RunChain(); });
    return result;
}

int CImageControl::RunChain()
{
    std::lock_guard lock(imageMutex_);
    TakeSnapshots();
    Fire(IMAGE_EVENT_PROCESSING);
    if (!working_.IsValid())
        return 0;

    const ResolutionChoice resolution = ChooseResolution(context_, working_.GetWidth());
    const int unturnedWidth = working_.GetWidth(), unturnedHeight = working_.GetHeight();
    RotateByMode(working_, context_.RotateMode);

    if (second_.IsValid() && context_.openCameraTwoCusPos)
        MergeSecondImage(working_, second_, kCustomMergePosition, 0, context_.CombineOffsetX,
                         context_.CombineOffsetY);

    bool cropped = false;
    if (context_.AdjustSkew)
        cropped = AutoCropToDocument(detector_, working_, context_.RotateMode, documentStable_.load() != 0);
    // CropRect is kept in the unturned picture (it is also the camera's exposure
    // window); the picture is turned by now.
    const IntRect crop = TurnedCrop(context_.CropRect, unturnedWidth, unturnedHeight, context_.RotateMode);
    if (!cropped && context_.CROPAREA && crop.Left < crop.Right && crop.Top < crop.Bottom)
        working_.Crop(crop.Left, crop.Top, crop.Right, crop.Bottom);

    CorrectTextOrientation(working_, orientation_, context_.TextRotate != 0);

    if (resolution.resampleFactor > 0) {
        const ResampledSize size = ResampledPageSize(working_.GetWidth(), working_.GetHeight(), resolution.resampleFactor);
        if (!size.allowed) {
            SetFailure(size.refusal);
            return 0;
        }
        working_.Resample(size.width, size.height, ResampleMode::Bilinear);
        SetDpi(working_, context_.DPI);
    } else {
        SetDpi(working_, resolution.outputDpi);
    }

    EnhancePage();

    if (second_.IsValid() && !context_.openCameraTwoCusPos)
        MergeSecondImage(working_, second_, context_.CombinePos, context_.CombineState, 0, 0);

    FinishPage();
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
        SetFailure("not enough memory for the picture");
    } catch (const std::exception& e) {
        SetFailure(std::string("the picture could not be processed: ") + e.what());
    } catch (...) {
        SetFailure("the picture could not be processed");
    }
    WriteLog("Image control: " + GetLastFailure());
    return false;
}

void CImageControl::SetFailure(const std::string& reason)
{
    std::lock_guard lock(failureMutex_);
    failure_ = reason;
}

std::string CImageControl::GetLastFailure()
{
    std::lock_guard lock(failureMutex_);
    return failure_;
}

std::string CImageControl::Capture(const std::string& target)
{
    std::string path;
    bool processed = false, written = false;
    {
        // Cleared before the events go out: a listener may start the next capture.
        const CScopedBusy busy(captureBusy_);
        if (!busy.Held())
            return {};
        SetFailure({});
        if (context_.MultiCrop && context_.AdjustSkew)
            Guarded([this] { CaptureRegions(); });  // each region sends its own events
        else
            Guarded([&] { processed = ProcessAndSave(target, path, written); });
    }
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

bool CImageControl::ProcessAndSave(const std::string& target, std::string& path, bool& written)
{
    {
        std::lock_guard lock(imageMutex_);
        if (!RunChain())
            return false;
        const CaptureTarget where = ResolveCaptureTarget(target, context_.FilePath);
        std::string extension = SelectedFileType("jpg");
        if (extension == "pdf")
            extension = "jpg";
        bool nameUsable = true;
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
        written = nameUsable && working_.Save(path, encoderFormat_);
        if (nameUsable && !written)
            SetFailure("cannot write " + path + ": " + ErrorText(errno));
        if (written && pdfPage) {
            // The JPEG stays beside the PDF; a PDF that could not be made is a failed save.
            const std::string pdf = OnePagePdfOf(path);
            const bool recognised = pageText.valid();
            const PageText text = recognised ? pageText.get() : PageText();
            written = WriteOnePagePdf(path, pdf, recognised ? &text : nullptr);
            path = pdf;
        }
        second_.Clear();
    }
    return true;
}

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
            if (written) {
                std::error_code ec;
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

const uint8_t* CImageControl::GetImage(int* width, int* height, int* bitsPerPixel, int* rowBytes)
{
    std::lock_guard lock(imageMutex_);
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
    if (!picture.CreateFromArray(pixels, width, height, 24))
        return 0;
    std::lock_guard lock(imageMutex_);
    second_ = std::move(picture);
    return 1;
}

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
        second_.SetJpegQuality(80);
        written = second_.Save(path, PictureFormat::Jpg);
        second_.Clear();
    }
    return written;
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
        found = 0;
        if (count)
            *count = 0;
    }
    return found;
}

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
            const std::shared_ptr<IPageTextSource> textSource = TextLayerSource();
            if (!path.empty())
                path = WriteMultiPagePdf(files, path, textSource.get());
        }))
        path.clear();
    if (!path.empty())
        Fire(IMAGE_EVENT_MERGED, &path);
    return path;
}

int CImageControl::IsNextNameFree()
{
    std::lock_guard lock(imageMutex_);
    const std::string name = MakeFileName(context_, nameTypeSnapshot_, context_.FilePath, &working_, Now());
    std::error_code ec;
    return std::filesystem::exists(JoinFileName(context_.FilePath, name, SelectedFileType("bmp")), ec) ? 0 : 1;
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
        ocrLanguages_.clear();
        ocrLanguageCodes_.clear();
        for (const OcrLanguage& language : InstalledOcrLanguages()) {
            std::string text = texts_.Text(language.textKey);
            if (language.secondTextKey)
                text += "+" + texts_.Text(language.secondTextKey);
            ocrLanguages_.push_back(text);
            ocrLanguageCodes_.emplace_back(language.code);
        }

        if (context_.ColorType < 0 || size_t(context_.ColorType) >= colourTypes_.size())
            context_.ColorType = 0;
        if (context_.FileType < 0 || size_t(context_.FileType) >= fileTypes_.size())
            context_.FileType = 0;
        colourTypeSnapshot_ = context_.ColorType;
        fileTypeSnapshot_ = context_.FileType;
        // SaveImage before any processing run writes with the selected type's encoder.
        encoderFormat_ = ChooseEncoder(SelectedFileType(""), context_.CompressRatio).format;
    }
    Fire(IMAGE_EVENT_READY);
    return 1;
}

int CImageControl::SetAutoCrop(int autoCrop)
{
    if (autoCrop == context_.AdjustSkew)
        return 0;
    context_.AdjustSkew = autoCrop;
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
    documentStable_ = stable;
}

std::vector<std::string> CImageControl::DecodeBarcodes(const uint8_t* pixels, int width, int height,
                                                       int bitsPerPixel)
{
    return ReadBarcodeTexts(pixels, width, height, bitsPerPixel);
}

std::string CImageControl::CaptureRegions()
{
    std::lock_guard lock(imageMutex_);
    TakeSnapshots();
    if (!working_.IsValid())
        return {};
    // The frame as captured: regions are cut from it unrotated and uncropped.
    const CPicture frame = working_;
    const ResolutionChoice resolution = ChooseResolution(context_, frame.GetWidth());

    int boxes = 0;
    if (detector_.IsBound()) {
        auto session = detector_.Lock();
        boxes = session.BoxCount();
        int pw = 0, ph = 0;
        session.PreviewSize(pw, ph);
        if (boxes > 0 && (pw <= 0 || ph <= 0 || frame.GetBpp() != 24))
            boxes = 0;
        const float sx = boxes > 0 ? float(frame.GetWidth()) / float(pw) : 0.0f;
        const float sy = boxes > 0 ? float(frame.GetHeight()) / float(ph) : 0.0f;
        for (int i = 0; i < boxes; ++i) {
            DocumentBox box = session.BoxAt(i);
            for (BoxCorner& c : box.corners)
                c = BoxCorner{int32_t(float(c.x) * sx), int32_t(float(c.y) * sy)};
            if (!session.CropByBox(frame.GetBits(), frame.GetWidth(), frame.GetHeight(), 3, box, working_))
                continue;
            RotateByMode(working_, context_.RotateMode);
            if (scaleX_ != 1.0f || scaleY_ != 1.0f)
                working_.Resample(int(float(working_.GetWidth()) * scaleX_),
                                  int(float(working_.GetHeight()) * scaleY_), ResampleMode::Bilinear);
            if (resolution.resampleFactor > 0) {
                const ResampledSize size =
                    ResampledPageSize(working_.GetWidth(), working_.GetHeight(), resolution.resampleFactor);
                if (!size.allowed) {
                    SetFailure(size.refusal);
                    continue;
                }
                working_.Resample(size.width, size.height, ResampleMode::Bilinear);
                SetDpi(working_, context_.DPI);
            } else {
                SetDpi(working_, resolution.outputDpi);
            }
            EnhancePage();
            FinishPage();
            SaveWorkingImage("");
        }
    }
    if (boxes > 0)
        return {};

    // No detector or no box: the whole picture, once, without crop or resampling.
    RotateByMode(working_, context_.RotateMode);
    EnhancePage();
    FinishPage();
    SaveWorkingImage("");
    return {};
}

}  // namespace pell
