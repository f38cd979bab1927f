#pragma once
// The image pipeline of the capture program: from a captured frame to a saved file.
//
// One instance is created by each front end (the window, the command line, the SANE
// backend) and lent to its capturing dialogs and the document-area tracker. Pixel buffers cross this interface in bitmap layout:
// rows bottom-up, each row padded to a multiple of 4 bytes
// (row bytes = (width × bits per pixel + 31) / 32 × 4), 24-bit pixels blue, green, red.
// Buffers handed in are copied; nothing is kept of them after the call.
//
// Texts are UTF-8. Results are 1 for success or yes and 0 otherwise unless a comment
// says otherwise. No exception leaves an operation.
//
// Events go to the registered listeners synchronously, in registration order, on the
// thread that causes them (a capture may run on a worker or streaming thread;
// listeners post to their UI thread themselves and must not wait there for a call
// into the control). The parameters are valid for the duration of the OnEvent call
// only:
//
//   IMAGE_EVENT_READY             Initialize finished            —                     —
//   IMAGE_EVENT_SAVED             a file was written             const std::string* path   null; SaveSecondImage: const int* → 1
//   IMAGE_EVENT_PROCESSING        ProcessImage started           —                     —
//   IMAGE_EVENT_AUTOCROP_CHANGED  SetAutoCrop changed the switch const int* new value  —
//   IMAGE_EVENT_MERGED            a merged TIFF/PDF was written  const std::string* path   —
//   IMAGE_EVENT_CAPTURE_DONE      a capture ended                const std::string* path whose writing failed, or null   —

#include "capture/app/Geometry.h"
#include "capture/app/EventListener.h"
#include "capture/image/IDocumentAreaDetector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

inline constexpr int IMAGE_EVENT_READY = 20000;
inline constexpr int IMAGE_EVENT_SAVED = 20001;
inline constexpr int IMAGE_EVENT_PROCESSING = 20002;
inline constexpr int IMAGE_EVENT_AUTOCROP_CHANGED = 20003;
inline constexpr int IMAGE_EVENT_MERGED = 20004;
inline constexpr int IMAGE_EVENT_CAPTURE_DONE = 20005;

class IImageControl : public IDocumentAreaDetector {
public:
    // Releases the pictures, the listener list and the detector binding.
    ~IImageControl() override = default;

    // Copies a bottom-up buffer of 1, 8 or 24 bits per pixel into the working image.
    // `reserved` is ignored (callers pass 0). 0 when `pixels` is null or the size is
    // not positive; the working image is then unchanged.
    virtual int SetImage(const uint8_t* pixels, int width, int height, int bitsPerPixel, int reserved) = 0;
    // Output scale used by the multi-region capture only. Always 1.
    virtual int SetOutputScale(float x, float y) = 0;
    // Processes and writes the working image. `target`: empty → the storage folder
    // FilePath; a text without "." → a folder, the name made by the naming rule; a
    // text whose first "." stands after its first character → a full file path.
    // Returns the written path (also when writing failed; event
    // IMAGE_EVENT_CAPTURE_DONE then carries it), empty when nothing was processed or
    // another capture is running.
    virtual std::string Capture(const std::string& target) = 0;
    // Writes the working image as it is under the naming rule (empty folder → FilePath);
    // returns the base name without folder or extension, empty on failure.
    virtual std::string SaveImage(const std::string& folder) = 0;
    // Why the last Capture or SaveImage failed when the cause was not a failed write
    // (a page too large to make, an exhausted memory, a processing error): one line
    // of English; empty when it did not fail that way.
    virtual std::string GetLastFailure() = 0;
    // Runs the processing chain on the working image; 0 when there is none.
    virtual int ProcessImage() = 0;
    // Describes the working image; null when there is none. The buffer belongs to the
    // control and stays valid until the working image next changes.
    virtual const uint8_t* GetImage(int* width, int* height, int* bitsPerPixel, int* rowBytes) = 0;
    // Copies a 24-bit bottom-up buffer into the second image; 0 when `pixels` is null.
    virtual int SetSecondImage(const uint8_t* pixels, int width, int height) = 0;
    // Writes the second image alone as a JPEG named by the local time; returns the
    // path, empty when there is no second image or another such save runs.
    virtual std::string SaveSecondImage(const std::string& folder) = 0;
    // The document detection of the tracker (IDocumentAreaDetector).
    int DetectDocuments(const uint8_t* pixels, int width, int height, IntRect effectRect, ImagePoint* points,
                        float* angles, int* count) override = 0;
    // Writes the files as one multi-page TIFF; returns its path, empty on failure.
    virtual std::string MergeToTiff(const std::vector<std::string>& files) = 0;
    // Writes the files as one PDF; returns its path, empty on failure.
    virtual std::string MergeToPdf(const std::vector<std::string>& files) = 0;
    // 1 when nothing exists yet at the path the next save would use.
    virtual int IsNextNameFree() = 0;
    // Builds the lists, checks ColorType and FileType against them, takes the index
    // snapshots and sends IMAGE_EVENT_READY. Always 1.
    virtual int Initialize() = 0;
    // 0 when equal to AdjustSkew; else stores it, sends IMAGE_EVENT_AUTOCROP_CHANGED, 1.
    virtual int SetAutoCrop(int autoCrop) = 0;
    // 0 when equal to AutoFrame; else stores it and returns 1.
    virtual int SetAutoFrame(int autoFrame) = 0;
    // Stores the CROPAREA switch. Always 1.
    virtual int SetCropAreaEnabled(int enabled) = 0;
    virtual std::vector<std::string> GetFileTypes() = 0;
    virtual std::vector<std::string> GetColorTypes() = 0;
    // The index snapshots of the last run (or of Initialize).
    virtual int GetFileTypeIndex() = 0;
    virtual int GetColorTypeIndex() = 0;
    // Store the index in FileType / ColorType when it lies inside the list. Always 1.
    virtual int SetFileTypeIndex(int index) = 0;
    virtual int SetColorTypeIndex(int index) = 0;
    virtual std::vector<std::string> GetOcrLanguages() = 0;
    // Stores the index in Language; 0 when it lies outside the list.
    virtual int SetOcrLanguageIndex(int index) = 0;
    // Recognition of collected pages into a document; does nothing. Always 1.
    virtual int OcrToDocument(const std::vector<std::string>& pageFiles, const std::string& documentPath) = 0;
    // "SIZE:<w>X<h> ; <size>KB" (or MB) of an image file; empty when unreadable.
    virtual std::string GetImageInfo(const std::string& path) = 0;
    // 0 when null or already registered; else appends it and returns 1.
    virtual int AddListener(IEventListener* listener) = 0;
    // Removes the listener if present. Always 1.
    virtual int RemoveListener(IEventListener* listener) = 0;
    // Always 1.
    virtual int RemoveAllListeners() = 0;
    virtual void SetMultiCrop(int multiCrop) = 0;
    virtual int GetMultiCrop() = 0;
    // The tracker's stable word (IDocumentAreaDetector).
    void SetDocumentStable(int stable) override = 0;
    // Decoded barcode texts of a bottom-up buffer of 1, 8 or 24 bits per pixel.
    virtual std::vector<std::string> DecodeBarcodes(const uint8_t* pixels, int width, int height,
                                                    int bitsPerPixel) = 0;
};

}  // namespace pell
