/*
 * Connects the capture program to its caller and decides by show mode what each event leads to.
 * ConnectCaller fills the mode and the target from the caller's files; the start, file, end and
 * message handlers then act on them. SetWindow has to come first, because these entry points
 * return early without a window. The mutex covers mode_, target_ and connected_, whose values are
 * copied out before a window call or a send.
 */
#include "capture/caller/TwainControl.h"

#include "capture/app/AppContext.h"

#include <filesystem>

namespace pell {

namespace {
bool IsHiddenCaptureMode(int mode)
{
    return mode == ShowModeOneShot || mode == ShowModeHidden;
}
}  // namespace

CTwainControl::CTwainControl(CAppContext& ctx, ICallerChannel& channel, CRegistryStore registry)
    : ctx_(ctx), channel_(channel), registry_(std::move(registry))
{
}

void CTwainControl::SetWindow(ITwainShowWindow* window)
{
    window_ = window;
}

int CTwainControl::ConnectCaller()
{
    {
        // Cleared before the first early return, so a failed reconnect reads as not connected. The
        // mode and target of an earlier connection stay as they were.
        std::lock_guard lock(mutex_);
        connected_ = 0;
    }
    if (!window_)
        return 0;
    const std::string source = ReadDataSourcePath(ctx_.ProgramFolder, registry_);
    std::error_code ec;
    if (source.empty() || !std::filesystem::is_regular_file(source, ec))
        return 0;
    const std::string folder = DataSourceFolder(source);

    int mode;
    {
        std::lock_guard lock(mutex_);
        // Without a readable file the previous mode stays. A colour without a list entry, such as
        // grey (1) when SupportGray is 0, leaves ctx_.ColorType unchanged.
        if (const auto show = ReadShowModeFile(folder)) {
            mode_ = show->Mode;
            if (show->ColorType)
                if (const auto entry = ColourTypeEntry(*show->ColorType, ctx_.SupportGray != 0))
                    ctx_.ColorType = *entry;
            if (show->RotateMode)
                ctx_.RotateMode = *show->RotateMode;
        }
        if (const auto names = ReadCfgInfoFile(folder)) {
            target_.Name = names->Name;
            target_.m_strImgExe = names->m_strImgExe;
        }
        mode = mode_;
    }
    // Works on the copy with the lock released: the mutex is not recursive, so a window that asked
    // for Mode() in here would deadlock. ShowModeNone also takes the hiding branch.
    if (mode == ShowModeShown || mode == ShowModeCollect)
        window_->ShowWnd(1);
    else
        window_->HideWnd();
    std::lock_guard lock(mutex_);
    connected_ = 1;
    return 1;
}

int CTwainControl::StartupOver()
{
    if (!window_)
        return 0;
    return IsHiddenCaptureMode(Mode()) ? window_->SnapImage() : 1;
}

void CTwainControl::ReportFile(const std::string& path)
{
    if (!window_)
        return;
    // Mode 2 sends nothing per file, because EndCapture delivers its files as one list.
    const int mode = Mode();
    if (mode != ShowModeShown && mode != ShowModeOneShot && mode != ShowModeHidden)
        return;
    SendToCaller(CallerFileSaved, path);
    // The buttons stay disabled until the caller answers with CallerEnableSnap, which gives it
    // time to take the file.
    window_->EnableSnap(0);
    if (mode == ShowModeOneShot) {
        SendToCaller(CallerCaptureEnds, std::string());
        window_->CloseWnd();
    }
}

void CTwainControl::EndCapture()
{
    if (!window_)
        return;
    if (Mode() == ShowModeCollect) {
        // The list is written whole each time, so a second end (after an engine
        // failure at start, then at exit) never lists a file twice.
        const std::string file = FileListPath();
        if (WriteFileListFile(file, ctx_.SessionFiles))
            SendToCaller(CallerFileList, file);
    }
    SendToCaller(CallerCaptureEnds, std::string());
}

int CTwainControl::OnCallerMessage(int code, int /*parameter*/)
{
    if (!window_)
        return 0;
    switch (code) {
    case CallerEnableSnap:
        window_->EnableSnap(1);
        return 1;
    case CallerCaptureEnds:
        window_->CloseWnd();
        return 1;
    case CallerReload:
        ConnectCaller();
        // The mode is read after ConnectCaller, so the newly loaded one decides whether a capture
        // starts at once.
        if (IsHiddenCaptureMode(Mode()))
            window_->SnapImage();
        return 1;
    default:
        return 0;
    }
}

int CTwainControl::SendToCaller(int code, const std::string& text)
{
    std::string name;
    {
        // Only the copy of the name is made under the lock. Send waits for the caller's answer,
        // and Mode() on another thread would otherwise block for that long.
        std::lock_guard lock(mutex_);
        name = target_.Name;
    }
    if (name.empty())
        return 0;
    return channel_.Send(name, code, text);
}

int CTwainControl::Connected() const
{
    std::lock_guard lock(mutex_);
    return connected_;
}

int CTwainControl::Mode() const
{
    std::lock_guard lock(mutex_);
    return mode_;
}

_KQ_TWAINDS_MESSAGE CTwainControl::Target() const
{
    std::lock_guard lock(mutex_);
    return target_;
}

std::string CTwainControl::FileListPath() const
{
    // The parts are simply joined, so ProgramFolder has to end with a separator.
    return ctx_.ProgramFolder + kFileListFile;
}

}  // namespace pell
