// The frames over the main window's preview: the crop frame on its overlay
// (buttons 1013 on, 1011 off) and the skew frame that shows the tracker's page;
// and the full-window view that shows the picture on the whole screen.

#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/fullwindow/Dialog_FullWindow.h"
#include "capture/image/IImageControl.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/preview/widgets/AdjustSkewRect.h"
#include "capture/preview/widgets/PopDlg.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/preview/widgets/RectTrackerEx.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"

namespace pell {

// Creates the overlay, the full-window view and both frames, and switches the crop frame on and
// off. The crop state is ctx_.CROPAREA, changed through the image control when there is one and
// directly otherwise; the buttons are set from it after each switch. The preview, the controls and
// the tracker must exist before CreateFrames, which registers the skew frame with the tracker
// ahead of the window.
void CPellCapdeskDlg::CreateFrames()
{
    overlay_ = new CPopDlg(preview_);
    connect(overlay_, &CPopDlg::DoubleClicked, this, &CPellCapdeskDlg::OnFullWindow);
    const std::string caption = texts_.Text("captureButton");
    fullWindow_ = new CDialog_FullWindow(ctx_.RotateMode, QString::fromStdString(ctx_.ProgramFolder + "icons/"),
                                         QString::fromStdString(caption.empty() ? "拍照" : caption), this);
    fullWindow_->SetVideo(video_.get());
    connect(fullWindow_, &CDialog_FullWindow::CaptureRequested, this, [this] {
        if (image_)
            OnEnterKey();
    });
    cropFrame_ = std::make_unique<CRectTrackerEx>(ctx_.CropAreaRect);
    skewFrame_ = std::make_unique<CAdjustSkewRect>();
    cropFrame_->AddListener(this);
    if (tracker_) {
        tracker_->AddListener(skewFrame_.get());
        tracker_->AddListener(this);
    }
    if (ctx_.CROPAREA) {
        overlay_->AddDrawObject(cropFrame_.get());
        overlay_->show();
    }
    UpdateCropButtons();
}

AreaDetectResult CPellCapdeskDlg::SkewFrameResult() const
{
    // Before CreateFrames has run there is no frame, and a default result is returned.
    return skewFrame_ ? skewFrame_->GetRect() : AreaDetectResult();
}

void CPellCapdeskDlg::OnFullWindow()
{
    if (fullWindow_ && video_)
        fullWindow_->Enter();
}

void CPellCapdeskDlg::UpdateCropButtons()
{
    controls_[ctl::CropOff]->setEnabled(ctx_.CROPAREA != 0);
    controls_[ctl::CropOn]->setEnabled(ctx_.CROPAREA == 0);
}

void CPellCapdeskDlg::OnCropOn()
{
    LockZoom(1);
    if (image_)
        image_->SetCropAreaEnabled(1);
    else
        ctx_.CROPAREA = 1;
    UpdateCropButtons();
    cropFrame_->Reload();
    overlay_->AddDrawObject(cropFrame_.get());
    overlay_->show();
    overlay_->raise();
    // After the switch, because the crop rectangles are taken from the frame only while the crop
    // area is on.
    RecomputeCropRects();
}

void CPellCapdeskDlg::OnCropOff()
{
    // The automatic crop needs the fixed view too, so the zoom stays locked while AdjustSkew is
    // on.
    if (!ctx_.AdjustSkew)
        LockZoom(0);
    if (image_)
        image_->SetCropAreaEnabled(0);
    else
        ctx_.CROPAREA = 0;
    UpdateCropButtons();
    overlay_->RemoveDrawObject(cropFrame_.get());
    overlay_->hide();
    RecomputeCropRects();
    // Exposure returns to the middle of the picture: 640 by 480 gives (256, 192) to (384, 288).
    if (video_ && ctx_.SupportActvieAE > 0) {
        int w = 0, h = 0;
        video_->GetPreviewSize(w, h);
        video_->SetExposureWindow(2 * w / 5, 2 * h / 5, 3 * w / 5, 3 * h / 5);
    }
}

}  // namespace pell
