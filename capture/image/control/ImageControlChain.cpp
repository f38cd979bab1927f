// The image control's processing chain: from the working image as captured to a
// finished page, and the multi-region capture that runs it per detected document.

#include "capture/image/control/ImageControl.h"

#include "capture/image/control/ColourTypes.h"
#include "capture/image/control/EncoderChoice.h"
#include "capture/image/control/ResolutionRule.h"
#include "capture/image/control/SecondImageMerge.h"
#include "capture/image/detector/DocumentDetection.h"
#include "capture/image/enhance/ScanModeEnhancement.h"
#include "capture/image/orientation/TextOrientationStep.h"
#include "capture/image/watermark/WaterMarkRenderer.h"

namespace pell {

namespace {

// A rectangle of a width × height picture (right and bottom exclusive) in the
// same picture turned as RotateByMode turns it.
IntRect TurnedCrop(const IntRect& r, int width, int height, int rotateMode)
{
    // The cases must match those of RotateByMode. Because right and bottom are exclusive, edges
    // turn with width - x, not width - 1 - x: in a 100 × 50 picture, left 10, top 5, right 30,
    // bottom 20 becomes 5, 70, 20, 90 in mode 1 and 30, 10, 45, 30 in mode 3.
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

std::string CImageControl::SelectedFileType(const std::string& fallback) const
{
    if (fileTypeSnapshot_ < 0 || size_t(fileTypeSnapshot_) >= fileTypes_.size())
        return fallback;
    return fileTypes_[size_t(fileTypeSnapshot_)];
}

void CImageControl::TakeSnapshots()
{
    // Called under imageMutex_ so that one run works with the same choices throughout. The values
    // are copied unchecked; SelectedFileType and SelectColourConversion handle an index outside
    // their lists.
    colourTypeSnapshot_ = context_.ColorType;
    fileTypeSnapshot_ = context_.FileType;
    nameTypeSnapshot_ = context_.NameType;
}

void CImageControl::EnhancePage()
{
    // A view of working_'s own pixels: nothing is copied back afterwards, so an enhancement must
    // write in place to have an effect.
    cv::Mat page = working_.AsMat();
    const bool deskewAllowed =
        EnhanceForScanMode(page, context_.CaptureModes, context_.CaptureModeIndex, context_.Denoise != 0);
    if (deskewAllowed && context_.AdjustSkewText && deskew_ && working_.GetBpp() == 24)
        deskew_->Deskew(working_);
}

void CImageControl::FinishPage()
{
    // Converted before the watermark is drawn, so the mark itself is not greyed or thresholded.
    // The conversion is kept because the JPEG and TIFF rules below depend on it.
    const ColourConversion conversion = SelectColourConversion(colourTypes_, colourTypeSnapshot_, texts_);
    ConvertColourType(working_, conversion);

    const std::string fileType = SelectedFileType("");
    const EncoderChoice encoder = ChooseEncoder(fileType, context_.CompressRatio);
    encoderFormat_ = encoder.format;
    working_.SetJpegQuality(encoder.jpegQuality);

    RenderWaterMark(working_, watermark_, Now());

    // "pdf" also selects the JPEG encoder, so black-and-white PDF pages pass through here too.
    if (encoderFormat_ == PictureFormat::Jpg && conversion == ColourConversion::BlackAndWhite)
        MakeJpegStorable(working_);
    // CCITT G4 codes only two-level pictures, hence the link to the black-and-white conversion.
    if (fileType == "tif")
        working_.SetTiffCodec(conversion == ColourConversion::BlackAndWhite ? TiffCodec::CcittG4 : TiffCodec::None);
}

int CImageControl::ProcessImage()
{
    int result = 0;
    // The result stays 0 when RunChain throws, the same answer as for a missing picture or a
    // refused size.
    Guarded([&] { result = RunChain(); });
    return result;
}

int CImageControl::RunChain()
{
    std::lock_guard lock(imageMutex_);
    TakeSnapshots();
    // Sent with the lock held; it is re-entrant, so a listener on this thread may still call
    // SetImage, and the validity test below sees the new picture. A type index changed here counts
    // only from the next run, as the snapshots are already taken.
    Fire(IMAGE_EVENT_PROCESSING);
    if (!working_.IsValid())
        return 0;

    // Chosen from the width before turning and cropping, since both can change it.
    const ResolutionChoice resolution = ChooseResolution(context_, working_.GetWidth());
    const int unturnedWidth = working_.GetWidth(), unturnedHeight = working_.GetHeight();
    // The steps change working_ in place, so a second run without a new SetImage would turn the
    // page again.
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
    // The manual rectangle is only the fallback when no automatic crop took place; an empty or
    // reversed one is skipped.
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

    // Merged after the enhancement, which therefore does not touch the second image, but before
    // FinishPage, so both share the colour type and watermark. A custom position is merged before
    // cropping instead.
    if (second_.IsValid() && !context_.openCameraTwoCusPos)
        MergeSecondImage(working_, second_, context_.CombinePos, context_.CombineState, 0, 0);

    FinishPage();
    return 1;
}

std::string CImageControl::CaptureRegions()
{
    std::lock_guard lock(imageMutex_);
    TakeSnapshots();
    if (!working_.IsValid())
        return {};
    // The frame as captured: regions are cut from it unrotated and uncropped.
    const CPicture frame = working_;
    // Taken from the whole frame, so all regions get the same factor whatever their own width.
    const ResolutionChoice resolution = ChooseResolution(context_, frame.GetWidth());

    int boxes = 0;
    if (detector_.IsBound()) {
        // Holds the detector's lock to the end of the block, so the boxes cannot change between
        // BoxCount and BoxAt; the tracker's detection waits meanwhile.
        auto session = detector_.Lock();
        boxes = session.BoxCount();
        int pw = 0, ph = 0;
        session.PreviewSize(pw, ph);
        // Boxes are in preview coordinates and the crop reads 3 bytes per pixel. Without a preview
        // size or with another depth, the whole-picture path is used.
        if (boxes > 0 && (pw <= 0 || ph <= 0 || frame.GetBpp() != 24))
            boxes = 0;
        // From preview to frame: with a preview of 800 × 600 and a frame of 3200 × 2400 both
        // factors are 4, and corner (100, 50) becomes (400, 200).
        const float sx = boxes > 0 ? float(frame.GetWidth()) / float(pw) : 0.0f;
        const float sy = boxes > 0 ? float(frame.GetHeight()) / float(ph) : 0.0f;
        for (int i = 0; i < boxes; ++i) {
            DocumentBox box = session.BoxAt(i);
            for (BoxCorner& c : box.corners)
                c = BoxCorner{int32_t(float(c.x) * sx), int32_t(float(c.y) * sy)};
            // Each crop replaces working_, so a region must be finished and saved before the next
            // one is cut.
            if (!session.CropByBox(frame.GetBits(), frame.GetWidth(), frame.GetHeight(), 3, box, working_))
                continue;
            RotateByMode(working_, context_.RotateMode);
            if (scaleX_ != 1.0f || scaleY_ != 1.0f)
                working_.Resample(int(float(working_.GetWidth()) * scaleX_),
                                  int(float(working_.GetHeight()) * scaleY_), ResampleMode::Bilinear);
            if (resolution.resampleFactor > 0) {
                const ResampledSize size =
                    ResampledPageSize(working_.GetWidth(), working_.GetHeight(), resolution.resampleFactor);
                // A refused size drops this document only; the loop goes on with the next box.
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
    // Depends on the boxes found, not the pages written: skipped boxes do not lead to a
    // whole-picture page.
    if (boxes > 0)
        return {};

    // No detector or no box: the whole picture, once, without crop or resampling.
    RotateByMode(working_, context_.RotateMode);
    // No box was cut on this path, so working_ is still the captured frame, only turned.
    EnhancePage();
    FinishPage();
    SaveWorkingImage("");
    return {};
}

}  // namespace pell
