// The main window's camera events: the start of its engine and image control,
// the dispatch of their events, and what follows the start of the stream, its
// first frame, the automatic crop switch and the tracker's boxes.

#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/app/Log.h"
#include "capture/dialogs/camera/widgets/Dialog_VideoControl.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/caller/widgets/CallerLink.h"
#include "capture/dialogs/barcode/DialogBarcode.h"
#include "capture/dialogs/burst/Dialog_Shot.h"
#include "capture/dialogs/idcard/Dialog_CardCapture.h"
#include "capture/dialogs/cameratwo/widgets/Dialog_CameraTwo.h"
#include "capture/dialogs/namerule/Dialog_NameRule.h"
#include "capture/files/signing/TransFunction.h"
#include "capture/files/widgets/FileList.h"
#include "capture/image/IImageControl.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/mainwnd/CropGeometry.h"
#include "capture/mainwnd/StatusTexts.h"
#include "capture/session/CameraStart.h"
#include "capture/session/PageJpegRemoval.h"
#include "capture/session/StillFrameHandOver.h"
#include "capture/preview/widgets/AdjustSkewRect.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/StartDevice.h"
#include "capture/video/IVideo.h"
#include "platform/fault/CatchAll.h"
#include "platform/shell/ProcessLauncher.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>


namespace pell {

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

int CPellCapdeskDlg::StartVideo()
{
    // The settings pages and the video panel hold the engine's pointer, so both let go before the
    // old engine is destroyed.
    settings_->AttachVideo(nullptr);
    videoPanel_->SetVideo(nullptr);
    video_.reset();
    WriteLog("CreateVideo");
    if (parts_.MakeVideo)
        video_ = parts_.MakeVideo();
    const QString noDevice = Q(texts_.Text("errNodev"));
    if (!video_) {
        ShowMessage(noDevice);
        return 0;
    }
    video_->EnumDevices();
    // The window, the preview and the tracker are registered before the stream starts, so its
    // started event, first frame and first pictures find their receivers.
    video_->AddListener(this);
    settings_->AttachVideo(video_.get());
    video_->AddPutImage(preview_);
    if (tracker_)
        video_->AddPutImage(tracker_.get());

    WriteLog("Init Video");
    // The engine stays in video_ when this or a later step fails, so a non-null video_ does not
    // mean that a camera is running.
    if (!video_->InitCapture() || video_->GetDeviceNames().empty()) {
        ShowMessage(noDevice);
        return 0;
    }
    // A negative result ends the start without a message box from here; Start sees the 0 and ends
    // the caller link's capture.
    if (OpenLargestDevice(*video_) < 0)
        return 0;
    // The stored size and type are set before the stream starts, so it begins with them.
    video_->SetResolution(ctx_.Width, ctx_.Height, ctx_.VideoType);
    WriteLog("StartPreview");
    return video_->StartVideo();
}

void CPellCapdeskDlg::StartImageControl()
{
    // Without a maker image_ stays null, and the settings pages and the tracker are not given an
    // image control.
    if (parts_.MakeImageControl)
        image_ = parts_.MakeImageControl();
    if (!image_)
        return;
    // The listener, the settings pages and the tracker are connected before Initialize, so events
    // it raises already reach the window.
    image_->AddListener(this);
    settings_->AttachImageControl(image_.get());
    if (tracker_)
        tracker_->SetImageControl(image_.get());
    image_->Initialize();
}

int CPellCapdeskDlg::OnDeviceChange()
{
    // The engine goes first because CameraNames below reads the table it refreshes; without an
    // engine the result is 0.
    const int result = video_ ? video_->OnDeviceChange() : 0;
    // The second camera follows the table the main engine refreshed; the loss of
    // the document camera leaves it running.
    if (cameraTwo_ && parts_.CameraNames)
        cameraTwo_->OnDeviceChange(parts_.CameraNames());
    return result;
}

// Runs on the sender's thread. The parameters are read here, before anything is posted, and the
// functions given to OnGui carry only the window pointer or a copied value. The result is 1 for
// unknown events too.
int CPellCapdeskDlg::OnEvent(int eventId, void* param1, void* param2)
{
    switch (eventId) {
    case VIDEO_EVENT_STARTED:
        OnGui([this] { OnVideoStarted(); });
        break;
    case VIDEO_EVENT_STOPPED:
        // Stopped directly instead of through OnGui, so tracking does not go on until the GUI
        // thread gets round to it.
        if (tracker_)
            tracker_->StopTracking();
        if (video_)
            video_->SetExposureLock(0);
        // Only a stop whose reason marks the device as lost changes the panes; after an ordinary
        // stop their texts remain.
        if (const VideoStop* stop = StopReason(param2); stop && stop->deviceLost)
            OnGui([this] { ShowCameraLost(); });
        break;
    case VIDEO_EVENT_STILL:
        OnStillFrame(param2);
        break;
    case VIDEO_EVENT_FIRST_FRAME:
        OnGui([this] { OnFirstFrame(); });
        break;
    case VIDEO_EVENT_PROPERTIES_CLOSED:
        OnGui([this] { OnPropertiesClosed(); });
        break;
    case IMAGE_EVENT_SAVED:
        if (param1)
            OnFileSaved(*static_cast<const std::string*>(param1), static_cast<const int*>(param2));
        break;
    case IMAGE_EVENT_MERGED:
        if (param1) {
            fileList_->AddFile(*static_cast<const std::string*>(param1));
            if (callerLink_)
                callerLink_->ReportFile(*static_cast<const std::string*>(param1));
        }
        break;
    case IMAGE_EVENT_CAPTURE_DONE:
        OnCaptureDone(static_cast<const std::string*>(param1));
        break;
    case IMAGE_EVENT_AUTOCROP_CHANGED: {
        // Without a parameter the AdjustSkew setting decides. The value is worked out now and
        // copied, because param1 may no longer be valid when the GUI thread runs the call.
        const bool on = param1 ? *static_cast<const int*>(param1) != 0 : ctx_.AdjustSkew != 0;
        OnGui([this, on] { SetAutoCropDisplay(on); });
        break;
    }
    case AREA_EVENT_BOXES:
        if (param1)
            OnAreaBoxes(*static_cast<const AreaDetectResult*>(param1));
        break;
    case CROP_EVENT_CHANGED:
        OnGui([this] { RecomputeCropRects(); });
        break;
    default:
        break;
    }
    return 1;
}

void CPellCapdeskDlg::OnVideoStarted()
{
    videoPanel_->SetVideo(video_.get());
    // This call may have been queued, so the engine can be gone by now; the panel has then just
    // been given null.
    if (!video_)
        return;
    ApplyStoredProperties(ctx_, *video_);
    WriteLog("StartVideo Msg Start");
    const std::vector<std::string> names = video_->GetResolutionNames();
    const int index = video_->GetCurResolutionIndex();
    if (index < 0 || index >= int(names.size())) {
        panes_[1]->clear();
        panes_[0]->clear();
        // Clearing pane 0 may have wiped the text of a loss reported shortly before, so it is put
        // back.
        if (video_->IsDeviceLost())
            ShowCameraLost();
        return;
    }
    panes_[1]->setText(Q(LabelledPane(texts_.Text("rsState"), names[size_t(index)])));
    panes_[0]->setText(Q(LabelledPane(texts_.Text("videoTypeState"), video_->GetVideoSubtypeName())));
    // A stream started while the window closes would outlive the tracker's stop.
    if (ctx_.AdjustSkew && tracker_ && !exiting_)
        tracker_->StartTracking();
    WriteLog("StartVideo Msg End");
    preview_->update();
    SyncZoomControls();
    UpdateDisplayScale();
}

void CPellCapdeskDlg::ShowCameraLost()
{
    panes_[1]->clear();
    panes_[0]->setText(Q(texts_.Text("cameraLostState")));
}

void CPellCapdeskDlg::OnFirstFrame()
{
    slider_->update();
    UpdateDisplayScale();
    // Exposure is set from the middle fifth in each direction: a preview of 1000 by 500 gives 400,
    // 200 to 600, 300. With the crop area on, UpdateCropRects chooses the window, and this must
    // not replace it.
    if (video_ && ctx_.SupportActvieAE > 0 && !ctx_.CROPAREA) {
        int w = 0, h = 0;
        video_->GetPreviewSize(w, h);
        video_->SetExposureWindow(2 * w / 5, 2 * h / 5, 3 * w / 5, 3 * h / 5);
    }
    // Happens at each first-frame event while the setting is on, so also after a restart of the
    // stream.
    if (video_ && ctx_.AdjustImageOnBegining)
        settings_->General()->StartFixedExposure();
}

void CPellCapdeskDlg::SetAutoCropDisplay(bool on)
{
    // Drawing and tracking are separate: without SupportShowRect the frame stays hidden, yet the
    // tracker below still follows the document.
    if (on && ctx_.SupportShowRect)
        preview_->AddDrawObject(skewFrame_.get());
    else
        preview_->RemoveDrawObject(skewFrame_.get());
    preview_->update();
    if (!tracker_)
        return;
    // A switch-on that arrives during closing ends in StopTracking, so the tracker is not started
    // again behind closeEvent.
    if (on && !exiting_)
        tracker_->StartTracking();
    else
        tracker_->StopTracking();
}

void CPellCapdeskDlg::OnAreaBoxes(const AreaDetectResult& result)
{
    // The tracker's record changes only on its own thread, with its next cycle: read
    // here. The skew frame, the listener before this window, keeps its own copy.
    if (video_ && ctx_.SupportActvieAE > 1)
        if (const std::optional<IntRect> window = DocumentExposureWindow(result, ctx_.RotateMode))
            video_->SetExposureWindow(window->Left, window->Top, window->Right, window->Bottom);
}

void CPellCapdeskDlg::OnPropertiesClosed()
{
    if (!video_)
        return;
    // The counterpart of ApplyStoredProperties in OnVideoStarted: the engine's values go back to
    // the context once a property sheet closes, ready for the next stream start.
    ReadBackStoredProperties(ctx_, *video_);
}

}  // namespace pell
