#pragma once
// One open camera of the scanner backend: its options, and the scan flow on the
// capture chain the command line uses (engine, still grab, image control processing
// in memory). The settings files are never written and nothing is saved.
//
// Thread use: the calls come from the front end's thread, one at a time, except
// Cancel, which may come from another thread or a signal handler at any moment: it
// only raises a flag that every wait of Start looks at a few times a second.
// Frames and engine events arrive on the engine's streaming thread, tracker results
// on the tracker's thread.

#include "capture/app/Geometry.h"
#include "capture/sane/SaneOptionTable.h"
#include "capture/sane/ScanFrame.h"
#include "capture/video/IVideo.h"

#include <sane/sane.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace pell {

class CCaptureSession;
class CDocumentWatch;
class CStillGrab;

class CSaneScanner {
public:
    // Opens camera `deviceIndex` of the installation in `programFolder` (ending in
    // "/"). Null with `status` set when it cannot be opened.
    static std::unique_ptr<CSaneScanner> Open(const std::string& programFolder, int deviceIndex,
                                              SANE_Status& status);
    // Stops the stream and releases the camera.
    ~CSaneScanner();
    CSaneScanner(const CSaneScanner&) = delete;
    CSaneScanner& operator=(const CSaneScanner&) = delete;

    CSaneOptionTable& Options() { return *options_; }

    // Takes and processes one page; its parameters are exact when this returns GOOD.
    // Feeder: waits for the next page to lie still, SANE_STATUS_NO_DOCS after the
    // idle timeout. SANE_STATUS_IO_ERROR at once when the camera went away, also
    // for a page whose picture came just before.
    SANE_Status Start();
    SANE_Status GetParameters(SANE_Parameters& parameters) const;
    SANE_Status Read(SANE_Byte* data, SANE_Int maxLength, SANE_Int& length);
    void Cancel() { cancelled_.store(true); }
    // Blocking and non-blocking reads are both served; INVAL outside a scan.
    SANE_Status SetIoMode(bool nonBlocking);
    SANE_Status GetSelectFd(SANE_Int& fd) const;

private:
    CSaneScanner(std::unique_ptr<CCaptureSession> session, std::vector<CameraFormat> formats);
    bool Cancelled() const { return cancelled_.load(); }
    // The camera went away (unplugged, or its driver stopped taking buffers back).
    bool CameraLost() const;
    // Starts the picture stream in the compression and size of the settings, with the
    // tracker and the still grab; starts it again when they changed.
    SANE_Status EnsureStream(const ScanSettings& s);
    // The camera picture a page of these settings is made from: the stream's when it
    // runs in them, else the size they ask for.
    VideoFormatInfo Frame(const ScanSettings& s) const;
    // Working settings of the capture chain for this page (in memory only).
    void ApplySettings(const ScanSettings& s);
    // The scan area, once the stream runs: it is cut from the pictures the camera
    // really sends.
    void ApplyCrop(const ScanSettings& s);
    // The scan area in camera pixels; empty for the whole frame or a preview.
    IntRect ManualCrop(const ScanSettings& s) const;
    void ApplyCameraControls(const ScanSettings& s);
    SANE_Status WaitForPage(const ScanSettings& s);
    SANE_Status ProcessPage(const ScanSettings& s);
    // Native DPI of a camera picture this wide under the resolution rule.
    int NativeDpi(int frameWidth) const;
    void SignalData(bool ready);

    std::unique_ptr<CCaptureSession> session_;
    std::unique_ptr<CSaneOptionTable> options_;
    std::unique_ptr<CDocumentWatch> watch_;
    std::unique_ptr<CStillGrab> grab_;
    bool streaming_ = false;
    VideoFormatInfo asked_{};    // what the running stream was asked for
    VideoFormatInfo running_{};  // what the driver set for it
    bool propertiesApplied_ = false;
    long pagesTaken_ = 0;
    ScanSettings applied_{};
    bool controlsApplied_ = false;

    std::atomic<bool> cancelled_{false};
    bool scanning_ = false;  // a processed page is being read
    ScanFrame frame_;
    size_t offset_ = 0;
    int pipe_[2] = {-1, -1};  // readable while a page waits to be read
};

}  // namespace pell
