#pragma once
// The image pipeline: the processing chain from a captured frame to a finished page,
// and the saving of pages under the naming rule.
//
// Processing chain (ProcessImage), in this order: index snapshots, event 20002,
// resolution, rotation, merge of the second image at a custom position, automatic
// crop or manual crop, text orientation, resampling with DPI tags, scan-mode
// enhancement and text deskew, merge of the second image by the layout, colour type,
// encoder choice, watermark, the JPEG rule for black-and-white pages, TIFF codec.
//
// Thread use: Capture runs on whichever thread delivers the still frame; a second
// overlapping Capture returns at once. The pictures are guarded by one (re-entrant)
// lock, so SetImage or GetImage from another thread wait for a running capture;
// the document-area tracker's DetectDocuments and SetDocumentStable never wait for
// a capture, only for the detector's own lock. Events are sent on the calling thread.

#include "capture/app/AppContext.h"
#include "capture/image/IImageControl.h"
#include "capture/image/deskew/ITextDeskew.h"
#include "capture/image/detector/DetectorBinding.h"
#include "capture/image/ocr/TextRecognition.h"
#include "capture/image/orientation/ITextOrientation.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/UIConfig.h"
#include "platform/picture/Picture.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pell {

class CImageControl : public IImageControl {
public:
    // `context`, `texts` and `watermark` are the process-wide objects; they must
    // outlive the control. Binds the detector library ProgramFolder +
    // "libCropMutiRect.so" when it is there.
    CImageControl(CAppContext& context, const CUIConfig& texts, const WaterMarkSettings& watermark);
    ~CImageControl() override;
    CImageControl(const CImageControl&) = delete;
    CImageControl& operator=(const CImageControl&) = delete;

    // Optional analysis steps (borrowed; null switches the step off).
    void SetTextOrientation(ITextOrientation* orientation) { orientation_ = orientation; }
    void SetTextDeskew(ITextDeskew* deskew) { deskew_ = deskew; }
    // What reads the text layer of PDF pages written now: the recogniser of the chosen
    // language while the recognition switch is on, else null. For merges written
    // outside the control (the selection merge) with WritePdfOfPictures.
    std::shared_ptr<IPageTextSource> TextLayerSource();
    // The clock of names, watermark times and second-image names (tests fix it).
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

    int SetImage(const uint8_t* pixels, int width, int height, int bitsPerPixel, int reserved) override;
    int SetOutputScale(float x, float y) override;
    std::string Capture(const std::string& target) override;
    std::string SaveImage(const std::string& folder) override;
    std::string GetLastFailure() override;
    int ProcessImage() override;
    const uint8_t* GetImage(int* width, int* height, int* bitsPerPixel, int* rowBytes) override;
    int SetSecondImage(const uint8_t* pixels, int width, int height) override;
    std::string SaveSecondImage(const std::string& folder) override;
    int DetectDocuments(const uint8_t* pixels, int width, int height, IntRect effectRect, ImagePoint* points,
                        float* angles, int* count) override;
    std::string MergeToTiff(const std::vector<std::string>& files) override;
    std::string MergeToPdf(const std::vector<std::string>& files) override;
    int IsNextNameFree() override;
    int Initialize() override;
    int SetAutoCrop(int autoCrop) override;
    int SetAutoFrame(int autoFrame) override;
    int SetCropAreaEnabled(int enabled) override;
    std::vector<std::string> GetFileTypes() override;
    std::vector<std::string> GetColorTypes() override;
    int GetFileTypeIndex() override;
    int GetColorTypeIndex() override;
    int SetFileTypeIndex(int index) override;
    int SetColorTypeIndex(int index) override;
    std::vector<std::string> GetOcrLanguages() override;
    int SetOcrLanguageIndex(int index) override;
    int OcrToDocument(const std::vector<std::string>& pageFiles, const std::string& documentPath) override;
    std::string GetImageInfo(const std::string& path) override;
    int AddListener(IEventListener* listener) override;
    int RemoveListener(IEventListener* listener) override;
    int RemoveAllListeners() override;
    void SetMultiCrop(int multiCrop) override;
    int GetMultiCrop() override;
    void SetDocumentStable(int stable) override;
    std::vector<std::string> DecodeBarcodes(const uint8_t* pixels, int width, int height, int bitsPerPixel) override;

    // Crops, processes and writes every detected document as its own file; called by
    // Capture when MultiCrop and AdjustSkew are both set. Always returns an empty text.
    virtual std::string CaptureRegions();

    bool IsDetectorBound() const { return detector_.IsBound(); }

private:
    // The file-type text of the snapshot, or `fallback` outside the list.
    std::string SelectedFileType(const std::string& fallback) const;
    void TakeSnapshots();
    // Enhancement and text deskew.
    void EnhancePage();
    // Colour type, encoder choice, watermark, the JPEG rule for black-and-white
    // pages and the TIFF codec.
    void FinishPage();
    // Storage folder + next name + the selected file type (`fallbackType` outside the
    // list) for a merged document; empty for an empty list or an unusable name.
    std::string MergedDocumentPath(const std::vector<std::string>& files, const char* fallbackType);
    // Tesseract's name of the recognition language in use; empty when the recognition
    // switch is off (or, with `evenWhenOff`, only when no language is installed).
    std::string RecognitionLanguage(bool evenWhenOff = false);
    // Starts reading the working image's text when its page becomes a PDF with the
    // recognition switch on; an invalid future otherwise.
    std::future<PageText> StartPageText(bool pdfPage);
    // The processing chain of ProcessImage, unguarded.
    int RunChain();
    // Writes the second image, under the lock (SaveSecondImage); false when there is none.
    bool SaveSecondImageFile(const std::string& folder, std::string& path);
    // Writes the working image under the naming rule into `folder` (SaveImage).
    std::string SaveWorkingImage(const std::string& folder);
    bool SaveWorkingImageFile(const std::string& folder, std::string& path, std::string& name);
    // The processing chain and the write of Capture; false when nothing was processed.
    bool ProcessAndSave(const std::string& target, std::string& path, bool& written);
    // Runs `work`; an exception becomes the failure reason and false.
    bool Guarded(const std::function<void()>& work);
    void SetFailure(const std::string& reason);
    std::time_t Now() const { return clock_ ? clock_() : std::time(nullptr); }
    void Fire(int eventId, const void* param1 = nullptr, const void* param2 = nullptr);

    CAppContext& context_;
    const CUIConfig& texts_;
    const WaterMarkSettings& watermark_;
    ITextOrientation* orientation_ = nullptr;
    ITextDeskew* deskew_ = nullptr;
    std::function<std::time_t()> clock_;

    std::recursive_mutex imageMutex_;  // guards the two pictures and the snapshots
    CPicture working_;
    CPicture second_;

    std::vector<std::string> fileTypes_;
    std::vector<std::string> colourTypes_;
    std::vector<std::string> ocrLanguages_;
    std::vector<std::string> ocrLanguageCodes_;  // Tesseract's names, parallel to the list
    CTextRecognition recognition_;
    int colourTypeSnapshot_ = 0;
    int fileTypeSnapshot_ = 0;
    int nameTypeSnapshot_ = 0;
    PictureFormat encoderFormat_ = PictureFormat::Jpg;

    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::atomic<bool> captureBusy_{false};
    std::atomic<bool> secondBusy_{false};
    std::atomic<int> documentStable_{0};

    std::mutex failureMutex_;
    std::string failure_;

    CDetectorBinding detector_;
    CEventSource listeners_;
};

}  // namespace pell
