#pragma once
// The capture state of a front end: which capture command runs, the settings
// it overrides for one capture and puts back afterwards, the busy flag that keeps
// captures apart, and what follows a saved file (list, ID card tool, barcode
// dialog, removal of the JPEG behind a one-page PDF).
//
// Thread use: commands are prepared on the GUI thread; BeginCapture runs on the
// capture worker; OnFileSaved, RestoreSettings and OnCaptureDone run on whichever
// thread delivered the still frame. The busy flag is one atomic test-and-set; the
// saved settings are guarded by a mutex.

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pell {

class CAppContext;

enum class CaptureCommand {
    Normal,      // control 1032
    BlackWhite,  // control 1035
    Barcode,     // control 1036
    Pdf,         // control 1034
};

// What a capture does after its file was written.
enum class CaptureKind : int {
    None = -1,
    IdCardRecognition = 1,
    Barcode = 2,
};

// The three settings a worker command writes for the length of one capture.
struct CaptureOverrides {
    int FileType = 0;
    int ColorType = 0;
    int NameType = 0;
    bool operator==(const CaptureOverrides&) const = default;
};

// What a front end does for one saved file (event 20001).
struct SavedFileActions {
    bool AddToList = false;        // add to the file list and report to an external caller
    std::string FollowUpPath;      // the picture handed on (the JPEG behind a one-page PDF)
    bool StartCardTool = false;    // hand FollowUpPath to the ID card tool
    bool ShowBarcodes = false;     // show the barcodes of the working image
    bool RemoveFollowUp = false;   // FollowUpPath is the JPEG behind a PDF: it must not stay
    bool Sign = false;             // file signing is on and the file is no PDF: sign it before listing
};

class CCaptureController {
public:
    explicit CCaptureController(CAppContext& ctx);

    // Position of the black-and-white entry in the colour-type list (found by its
    // text), and of "pdf" in the file-type list; -1 when absent.
    static int IndexOf(const std::vector<std::string>& list, const std::string& text);

    // The overrides a worker command asks for, from the current settings and the
    // image control's lists; nothing when the command cannot run (no "pdf" entry
    // for a PDF capture, no black-and-white entry). Sets the capture kind for the
    // barcode command.
    std::optional<CaptureOverrides> Prepare(CaptureCommand command, const std::vector<std::string>& fileTypes,
                                            const std::vector<std::string>& colorTypes,
                                            const std::string& blackWhiteText);

    // The start of a capture: false when one is already running (the command is
    // dropped); else marks busy, saves the three settings and writes the overrides.
    bool BeginCapture(const CaptureOverrides& overrides);
    // The same start for a capture that keeps the current settings (Enter key, ID
    // card command): false when a capture is already running.
    bool BeginCapture();
    bool IsBusy() const { return busy_.load(); }

    // Handling of one written file. `fileTypeText` is the image control's file-type
    // snapshot ("jpg", "pdf", …); `secondCameraFlag` the optional flag of param2.
    SavedFileActions OnFileSaved(const std::string& path, const std::string& fileTypeText,
                                 const int* secondCameraFlag);
    // Puts back every saved setting and forgets them.
    void RestoreSettings();
    // Capture ended: clears the busy flag. Returns the message to show when a
    // path came with the event (its writing failed), else an empty text.
    std::string OnCaptureDone(const char* failedPath, const std::string& errSaveImageText);

    void SetKind(CaptureKind kind) { kind_.store(static_cast<int>(kind)); }
    CaptureKind Kind() const { return static_cast<CaptureKind>(kind_.load()); }

    // The failure text of a save: "Save", the path, "Failed", a line break, the
    // UI text, a blank, a line break and the characters a file name may not hold.
    static std::string SaveFailedMessage(const std::string& path, const std::string& errSaveImageText);

private:
    bool MarkBusy();

    CAppContext& ctx_;
    std::atomic<bool> busy_{false};
    std::atomic<int> kind_{static_cast<int>(CaptureKind::None)};
    std::mutex savedMutex_;
    int savedColorType_ = -1;
    int savedNameType_ = -1;
    int savedFileType_ = -1;
};

}  // namespace pell
