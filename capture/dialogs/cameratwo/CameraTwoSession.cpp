/*
 * Runs a second capture engine beside the main one and reacts to events from both sides. Open()
 * configures and starts the engine; a failure there or in a later device or size choice ends in
 * Close(). On a main capture, OnEvent() leads to OnMainProcessing(), which either hands over the
 * last frame for merging or calls Snap(), whose still event comes back through OnEvent() to
 * OnSecondStill() for saving. open_ gates that capture path and is atomic because another thread
 * reads it.
 */
#include "capture/dialogs/cameratwo/CameraTwoSession.h"

#include "capture/app/Log.h"
#include "capture/dialogs/cameratwo/ICameraTwoState.h"
#include "capture/image/IImageControl.h"

namespace pell {

CCameraTwoSession::CCameraTwoSession(CAppContext& context, std::unique_ptr<IVideo> second)
    : context_(context), second_(std::move(second))
{
}

CCameraTwoSession::~CCameraTwoSession()
{
    // The image control is left first, so that no further main capture is passed on to an engine
    // that is closing. `openCameraTwo` is not touched here.
    SetImageControl(nullptr);
    second_->RemoveListener(this);
    second_->CloseCapture();
}

void CCameraTwoSession::SetImageControl(IImageControl* image)
{
    // The old control is left before the new one is joined, so setting the same control again does
    // not register the session twice.
    if (image_)
        image_->RemoveListener(this);
    image_ = image;
    if (image_)
        image_->AddListener(this);
}

void CCameraTwoSession::SetDisplay(IDisplaySurface* surface)
{
    display_ = surface;
    if (open_)
        second_->SetDisplayWindow(surface);
}

int CCameraTwoSession::Open()
{
    if (open_)
        return 1;
    // With the main camera on device 0 the second takes device 1. With the main camera on device
    // 2, say, deviceIndex_ is used as it stands, which is 0 after a Close().
    if (main_ && main_->GetCurDev() == 0)
        deviceIndex_ = 1;
    second_->AddListener(this);
    // The main engine filled the shared camera table; the second engine only reads it.
    if (!second_->InitCapture() || !second_->SetCurDev(deviceIndex_)) {
        Close();
        return 0;
    }
    second_->SetResolution(640, 480, -1);
    second_->SetDisplayWindow(display_);
    if (!second_->StartVideo()) {
        Close();
        return 0;
    }
    // Set only once the stream has started, so a main capture that arrives during opening ignores
    // the second camera.
    open_ = true;
    context_.openCameraTwo = 1;
    return 1;
}

int CCameraTwoSession::Close()
{
    // Cleared first so that new main captures stop using the engine. This is also the cleanup for
    // a half-finished Open(), hence no test of open_.
    open_ = false;
    deviceIndex_ = 0;
    second_->SetDisplayWindow(nullptr);
    second_->CloseCapture();
    context_.openCameraTwo = 0;
    return 1;
}

void CCameraTwoSession::CloseForExit()
{
    open_ = false;
    second_->SetDisplayWindow(nullptr);
    second_->CloseCapture();
}

int CCameraTwoSession::SwitchDevice(int index)
{
    if (!open_)
        return 0;
    if (!second_->SwitchDevice(index)) {
        Close();
        return 0;
    }
    deviceIndex_ = index;
    return 1;
}

int CCameraTwoSession::SelectResolution(int index)
{
    if (!open_)
        return 0;
    // The engine stores a chosen size as the working picture size, which belongs to
    // the main camera: the main camera's size is put back.
    const int width = context_.Width, height = context_.Height;
    const int done = second_->SelectResolution(index);
    context_.Width = width;
    context_.Height = height;
    // The main camera's size is already back at this point, so a failed choice does not disturb it
    // either.
    if (!done) {
        Close();
        return 0;
    }
    return 1;
}

int CCameraTwoSession::Snap() { return open_ ? second_->Snap() : 0; }

int CCameraTwoSession::OnDeviceChange(const std::vector<std::string>& displayNamesNow)
{
    if (!open_)
        return 0;
    const std::vector<std::string> before = second_->GetDeviceMonikerNames();
    const int current = second_->GetCurDev();
    // An index outside the list gives an empty name, which is treated below as a camera that is
    // gone.
    const std::string open = current >= 0 && current < int(before.size()) ? before[size_t(current)] : std::string();
    bool present = false;
    for (const std::string& name : displayNamesNow)
        present = present || name == open;
    if (open.empty() || !present) {
        Close();
        return 0;
    }
    // Still there: the engine follows its camera's new place in the table.
    second_->OnDeviceChange();
    deviceIndex_ = second_->GetCurDev();
    return open_ ? 1 : 0;
}

void CCameraTwoSession::UpdateZoomLock()
{
    if (!zoomTarget_)
        return;
    const bool placing = context_.openCameraTwo && context_.openCameraTwoCusPos;
    // The conditional binds last, so any one of the three conditions gives 1. Placing needs both
    // settings at once, and it is judged by the stored flags, not by open_.
    zoomTarget_->LockZoom(placing || context_.AdjustSkew || context_.CROPAREA ? 1 : 0);
}

std::vector<std::string> CCameraTwoSession::DeviceNames() const { return second_->GetDeviceNames(); }

std::vector<std::string> CCameraTwoSession::ResolutionNames() const { return second_->GetResolutionNames(); }

int CCameraTwoSession::ResolutionIndex() const { return second_->GetCurResolutionIndex(); }

bool CCameraTwoSession::CurrentSize(int& width, int& height) const
{
    return second_->GetCurResolution(width, height) != 0 && width > 0 && height > 0;
}

int CCameraTwoSession::OnEvent(int eventId, void* param1, void* param2)
{
    switch (eventId) {
    case VIDEO_EVENT_STARTED:
        // A started event from another sender does not reach the callback but is still answered
        // with 1.
        if (param1 == second_.get()) {
            WriteLog("CameraTwo StartVideo Msg Start");
            if (started_)
                started_();
            WriteLog("CameraTwo StartVideo Msg End");
        }
        return 1;
    case VIDEO_EVENT_STILL:
        if (!param1 || param1 != second_.get())
            return 0;
        OnSecondStill(static_cast<const StillFrame*>(param2));
        return 1;
    case IMAGE_EVENT_PROCESSING:
        OnMainProcessing();
        return 1;
    default:
        return 0;
    }
}

void CCameraTwoSession::OnSecondStill(const StillFrame* still)
{
    // Before the first frame there is nothing to save.
    if (!image_ || !still || !still->pixels)
        return;
    if (image_->SetSecondImage(still->pixels, still->width, still->height))
        image_->SaveSecondImage("");
}

void CCameraTwoSession::OnMainProcessing()
{
    if (!open_ || !image_)
        return;
    if (!context_.Combine) {
        second_->Snap();
        return;
    }
    // The copy lives in this local vector, which lasts until SetSecondImage() has returned. If no
    // frame can be copied, the image control is not called.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (second_->CopyLastFrame(pixels, width, height))
        image_->SetSecondImage(pixels.data(), width, height);
}

}  // namespace pell
