#pragma once
// The capture program's link with a program that drives it (a scanning data
// source, the caller program, a kiosk script): it finds the caller through
// filePath.xml and the per-user store, takes its show mode, colour type and
// rotation, shows or hides the main window, reports every saved file and tells
// the caller when capturing ends.
//
// ConnectCaller, StartupOver, OnCallerMessage and EndCapture run on the GUI
// thread; ReportFile runs on the thread that saved the file. The mode and the
// target are guarded, and no lock is held while a message is out.

#include "capture/caller/CallerFiles.h"
#include "capture/caller/CallerMessages.h"
#include "capture/caller/ITwainShowWindow.h"
#include "platform/registry/RegistryStore.h"

#include <mutex>
#include <string>

namespace pell {

class CAppContext;

class CTwainControl {
public:
    // `channel` is borrowed and must outlive the link.
    CTwainControl(CAppContext& ctx, ICallerChannel& channel, CRegistryStore registry = CRegistryStore());

    // Step "SetTwainViewWindow" of the window's start; borrowed.
    void SetWindow(ITwainShowWindow* window);

    // 1 when a data source is configured and found (its mode then applies), else 0.
    int ConnectCaller();
    // In modes 1 and 3 the first capture (SnapImage's result); otherwise 1; 0
    // without a window.
    int StartupOver();
    // A file was saved (or merged): report it as the mode asks.
    void ReportFile(const std::string& path);
    // Capturing ends: in mode 2 the run's files go out as FileList.xml, then 205.
    void EndCapture();
    // A message from the caller (204, 205, 206); 1 when its code was handled.
    int OnCallerMessage(int code, int parameter);
    // 1 when the caller's endpoint received the message.
    int SendToCaller(int code, const std::string& text);

    int Connected() const;
    int Mode() const;
    _KQ_TWAINDS_MESSAGE Target() const;
    std::string FileListPath() const;

private:
    CAppContext& ctx_;
    ICallerChannel& channel_;
    CRegistryStore registry_;
    ITwainShowWindow* window_ = nullptr;
    mutable std::mutex mutex_;
    int connected_ = 0;
    int mode_ = ShowModeNone;
    _KQ_TWAINDS_MESSAGE target_;
};

}  // namespace pell
