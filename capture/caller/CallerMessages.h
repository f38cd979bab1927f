#pragma once
// Codes of the messages exchanged with a caller, the caller's window names, and
// the channel the link sends its messages through.

#include <string>

namespace pell {

// The capture program listens for its callers' messages under its window title.
constexpr const char* kCaptureProgramEndpoint = "PellCapdesk";

enum CallerMessageCode {
    CallerFileSaved = 203,     // to the caller: full path of a saved file
    CallerEnableSnap = 204,    // from the caller: enable the capture buttons
    CallerCaptureEnds = 205,   // to the caller: capturing ends; from it: close
    CallerReload = 206,        // from the caller: read the configuration again
    CallerFileList = 207,      // to the caller: path of FileList.xml
};

// The caller's window names: messages go to the window titled `Name`.
class _KQ_TWAINDS_MESSAGE {
public:
    virtual ~_KQ_TWAINDS_MESSAGE() = default;
    std::string Name;
    std::string m_strImgExe;
};

class ICallerChannel {
public:
    virtual ~ICallerChannel() = default;
    // Sends one message to the endpoint named `target` and waits for its answer.
    // 1 when delivered with a result of 0 or more, else 0 (no such receiver too).
    virtual int Send(const std::string& target, int code, const std::string& text) = 0;
};

// The channel over named local endpoints (platform/ipc).
class CLocalCallerChannel : public ICallerChannel {
public:
    int Send(const std::string& target, int code, const std::string& text) override;
};

}  // namespace pell
