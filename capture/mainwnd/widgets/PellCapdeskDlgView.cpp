// The main window's view controls: camera or digital zoom, pan and tilt, rotation,
// the pointer over the preview and the command keys.

#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/files/widgets/FileList.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/mainwnd/StatusTexts.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/video/IVideo.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <algorithm>

namespace pell {

// Translates zoom, pan, tilt, wheel, mouse and key input into changes of the camera or of the
// preview. Most methods ask the camera through CameraProperty first; cameraZoom_, set by
// SyncZoomControls, records whether its own zoom is used or the preview's digital one. SetZoom is
// the meeting point of buttons, slider and wheel, and afterwards puts the slider where the zoom
// really is. eventFilter sees the input before the widgets do and passes it to OnPreviewMouse or
// HandleKey. SyncZoomControls has to run again whenever the zoom source or its range changes, or
// the slider keeps the old limits.
bool CPellCapdeskDlg::CameraProperty(int id, int& minimum, int& maximum, int& value) const
{
    if (!video_)
        return false;
    int step = 0, flags = 0;
    value = 1;  // a non-zero value asks for the current value
    // A range with a single value counts as no support: with minimum and maximum both 0 there is
    // nothing to adjust, and the caller falls back or does nothing.
    return video_->GetPropertyRange(id, minimum, maximum, step, value, flags) == 1 && maximum > minimum;
}

void CPellCapdeskDlg::ShowScrollBars(bool shown)
{
    hScroll_->setVisible(shown);
    vScroll_->setVisible(shown);
}

// Reads the ranges and positions anew into the slider and the bars and decides which kind of zoom
// is in use.
void CPellCapdeskDlg::SyncZoomControls()
{
    int minimum = 0, maximum = 0, value = 0;
    cameraZoom_ = CameraProperty(VIDEO_PROP_ZOOM, minimum, maximum, value);
    if (cameraZoom_) {
        slider_->setRange(minimum, maximum);
        slider_->setValue(value);
        // At the lowest zoom the whole picture is in view and there is nothing to pan, so the bars
        // are hidden.
        ShowScrollBars(value != minimum);
        int pmin = 0, pmax = 0, pan = 0;
        // Pan and tilt are asked for separately. A camera that lacks one of them leaves that bar
        // as it was.
        if (CameraProperty(VIDEO_PROP_PAN, pmin, pmax, pan)) {
            hScroll_->setRange(pmin, pmax);
            hScroll_->setValue(pan);
        }
        if (CameraProperty(VIDEO_PROP_TILT, pmin, pmax, pan)) {
            vScroll_->setRange(pmin, pmax);
            // Negated because the bar grows downwards and the tilt upwards: a tilt of 4 puts the
            // bar at -4. OnTiltScroll turns the sign back.
            vScroll_->setValue(-pan);
        }
        return;
    }
    int maxStep = 0, minStep = 0, position = 0;
    // The preview gives the maximum before the minimum, the other way round from CameraProperty
    // and setRange. Swapping the arguments would turn the slider's range upside down.
    preview_->GetZoomRange(maxStep, minStep, position);
    slider_->setRange(minStep, maxStep);
    slider_->setValue(position);
    // The bars drive the camera's pan and tilt; with digital zoom the picture is dragged by mouse
    // instead.
    ShowScrollBars(false);
}

void CPellCapdeskDlg::SetZoom(int value)
{
    // The camera's own zoom first; the preview's digital zoom when the camera has
    // none or refuses the value.
    int minimum = 0, maximum = 0, current = 0;
    if (cameraZoom_ && CameraProperty(VIDEO_PROP_ZOOM, minimum, maximum, current)) {
        // The limits are read afresh for each change. In a range of 100 to 500 a request for 520
        // becomes 500. If the camera then refuses, it is the limited value that goes on to the
        // preview.
        value = std::clamp(value, minimum, maximum);
        if (video_->SetPropertyValue(VIDEO_PROP_ZOOM, value, VIDEO_FLAG_MANUAL) == 1) {
            slider_->setValue(value);
            ShowScrollBars(value != minimum);
            return;
        }
    }
    preview_->SetZoomPos(value);
    int maxStep = 0, minStep = 0, position = 0;
    preview_->GetZoomRange(maxStep, minStep, position);
    // The slider takes the position the preview reports, not the one asked for, so it stays right
    // when the preview limits the value.
    slider_->setValue(position);
    UpdateDisplayScale();
}

void CPellCapdeskDlg::OnZoomOut()
{
    int minimum = 0, maximum = 0, value = 0;
    if (cameraZoom_ && CameraProperty(VIDEO_PROP_ZOOM, minimum, maximum, value)) {
        // Steps from the camera's current value, not the slider's, and stops at the minimum: at
        // 100 in a range from 100, 99 is raised back to 100.
        SetZoom(std::max(value - 1, minimum));
        return;
    }
    preview_->ZoomOut();
    SetZoom(slider_->value() - 1);
}

void CPellCapdeskDlg::OnZoomIn()
{
    int minimum = 0, maximum = 0, value = 0;
    if (cameraZoom_ && CameraProperty(VIDEO_PROP_ZOOM, minimum, maximum, value)) {
        SetZoom(std::min(value + 1, maximum));
        return;
    }
    preview_->ZoomIn();
    SetZoom(slider_->value() + 1);
}

// Qt sends the action before it updates value(), so page steps are worked out from the old value
// and a drag is read from sliderPosition().
void CPellCapdeskDlg::OnSliderAction(int action)
{
    int value = slider_->value();
    switch (action) {
    case QAbstractSlider::SliderPageStepSub:
        value = std::max(value - 1, slider_->minimum());
        break;
    case QAbstractSlider::SliderPageStepAdd:
        value = std::min(value + 1, slider_->maximum());
        break;
    case QAbstractSlider::SliderMove:
        value = slider_->sliderPosition();
        break;
    default:
        return;  // arrow keys change nothing
    }
    SetZoom(value);
}

// Moves the camera sideways by one step or to the dragged position; other actions are ignored. The
// bar follows only when the camera accepts the value.
void CPellCapdeskDlg::OnPanScroll(int action)
{
    int minimum = 0, maximum = 0, value = 0;
    if (!CameraProperty(VIDEO_PROP_PAN, minimum, maximum, value))
        return;
    if (action == QAbstractSlider::SliderSingleStepSub)
        value = std::max(value - 1, minimum);
    else if (action == QAbstractSlider::SliderSingleStepAdd)
        value = std::min(value + 1, maximum);
    else if (action == QAbstractSlider::SliderMove)
        value = hScroll_->sliderPosition();
    else
        return;
    if (video_->SetPropertyValue(VIDEO_PROP_PAN, value, VIDEO_FLAG_MANUAL) == 1)
        hScroll_->setValue(value);
}

void CPellCapdeskDlg::OnTiltScroll(int action)
{
    int minimum = 0, maximum = 0, value = 0;
    // Asked only to learn whether the camera can tilt. The values read are not used further, as
    // the steps start from the bar.
    if (!CameraProperty(VIDEO_PROP_TILT, minimum, maximum, value))
        return;
    // The bar runs downwards, the tilt upwards: the camera gets the negated position.
    int position = vScroll_->value();
    if (action == QAbstractSlider::SliderSingleStepSub)
        position = std::max(position - 1, vScroll_->minimum());
    else if (action == QAbstractSlider::SliderSingleStepAdd)
        position = std::min(position + 1, vScroll_->maximum());
    else if (action == QAbstractSlider::SliderMove)
        position = vScroll_->sliderPosition();
    else
        return;
    // Pressing the lower arrow with the bar at 3 gives position 4, so the camera gets -4 and the
    // bar is set to 4.
    if (video_->SetPropertyValue(VIDEO_PROP_TILT, -position, VIDEO_FLAG_MANUAL) == 1)
        vScroll_->setValue(position);
}

// A non-zero flag puts a camera zoom back to its minimum and disables the three zoom controls;
// zero only enables them again and leaves the zoom alone.
void CPellCapdeskDlg::LockZoom(int flag)
{
    if (flag) {
        int minimum = 0, maximum = 0, value = 0;
        if (cameraZoom_ && CameraProperty(VIDEO_PROP_ZOOM, minimum, maximum, value))
            SetZoom(minimum);
        preview_->update();
        UpdateDisplayScale();
    }
    for (int id : {ctl::ZoomOut, ctl::ZoomSlider, ctl::ZoomIn})
        controls_[id]->setEnabled(!flag);
}

void CPellCapdeskDlg::OnRotate(bool counterClockwise)
{
    if (counterClockwise)
        preview_->RotateCounterClockwise();
    else
        preview_->RotateClockwise();
    // Turning changes how the picture fits into the preview, so the scale is worked out again.
    UpdateDisplayScale();
}

void CPellCapdeskDlg::wheelEvent(QWheelEvent* event)
{
    // While an area is being set up in the preview, the wheel must not change the zoom under it.
    // The event is accepted all the same, so it does not travel on to a parent.
    if (ctx_.AdjustSkew || ctx_.CROPAREA || (ctx_.openCameraTwoCusPos && ctx_.openCameraTwo)) {
        event->accept();
        return;
    }
    // One event makes one step, however large its delta is; a purely horizontal turn has a
    // vertical delta of 0 and does nothing.
    const int delta = event->angleDelta().y();
    if (delta < 0)
        OnZoomOut();
    else if (delta > 0)
        OnZoomIn();
    event->accept();
}

void CPellCapdeskDlg::OnPreviewMouse(QEvent* event)
{
    // The cast is valid because eventFilter calls this for moves, presses and releases of the
    // mouse only. The positions count from the preview's corner.
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint p = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseMove:
        panes_[3]->setText(QString::fromStdString(PointerPane(p.x(), p.y())));
        if (!ctx_.openCameraTwoCusPos)
            preview_->MovePan(p.x(), p.y());
        // Dragging in one of these modes can change the selected area with each move, so the
        // values derived from it are updated during the drag and not only at its end.
        if ((mouse->buttons() & Qt::LeftButton) && (ctx_.openCameraTwoCusPos || ctx_.AdjustSkew || ctx_.CROPAREA))
            UpdateDisplayScale();
        break;
    case QEvent::MouseButtonPress:
        // Dragging pans the digitally zoomed picture. It does not start while a crop area is
        // drawn, nor with camera zoom, where the scroll bars do the panning.
        if (mouse->button() == Qt::LeftButton && !ctx_.CROPAREA && !cameraZoom_)
            preview_->BeginPan(p.x(), p.y());
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton)
            preview_->EndPan();
        break;
    default:
        break;
    }
}

// Returns true when the key was a command and must not reach the focused control, and false to let
// it through.
bool CPellCapdeskDlg::HandleKey(QKeyEvent* key)
{
    // While a file name is edited, the edit gets every key (Enter ends it, Escape
    // cancels it).
    if (fileList_->IsRenaming())
        return false;
    // Plain means without Ctrl and Any ignores it. Shift and Alt are not looked at, so Shift+F2
    // acts like F2.
    enum class Mods { Plain, Ctrl, Any };
    struct Binding {
        int key;
        Mods mods;
        void (*run)(CPellCapdeskDlg&);
    };
    // The table is static and shared, so its functions capture nothing and get the window as a
    // parameter. The first matching entry wins.
    static const Binding bindings[] = {
        // Escape never closes the window; it gives up a two-sided pair.
        {Qt::Key_Escape, Mods::Any, [](CPellCapdeskDlg& w) {
             // Without an active pair nothing happens, but the key still counts as handled and
             // goes no further.
             if (w.twoSided_.Active())
                 w.CancelTwoSided();
         }},
        {Qt::Key_Return, Mods::Any, [](CPellCapdeskDlg& w) { w.OnEnterKey(); }},
        {Qt::Key_Enter, Mods::Any, [](CPellCapdeskDlg& w) { w.OnEnterKey(); }},
        {Qt::Key_C, Mods::Ctrl, [](CPellCapdeskDlg& w) { w.fileList_->CopyToClipboard(); }},
        {Qt::Key_O, Mods::Ctrl, [](CPellCapdeskDlg& w) { w.fileList_->OpenSelected(); }},
        {Qt::Key_A, Mods::Ctrl, [](CPellCapdeskDlg& w) { w.fileList_->SelectAllItems(); }},
        {Qt::Key_F, Mods::Ctrl, [](CPellCapdeskDlg& w) { w.OnFullWindow(); }},
        {Qt::Key_H, Mods::Ctrl, [](CPellCapdeskDlg& w) {
             // The view is reset first, since the zoom controls and the scale are then read from
             // the new state.
             w.preview_->ResetView();
             w.SyncZoomControls();
             w.UpdateDisplayScale();
         }},
        {Qt::Key_Delete, Mods::Plain, [](CPellCapdeskDlg& w) {
             if (w.fileList_->WorkingForCaller())
                 w.fileList_->DeletePermanently();
             w.fileList_->DeleteToRecycleBin();
         }},
        {Qt::Key_F2, Mods::Plain, [](CPellCapdeskDlg& w) { w.fileList_->BeginRename(); }},
        {Qt::Key_F1, Mods::Plain, [](CPellCapdeskDlg& w) { w.OnAbout(); }},
    };
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // For entries other than Any, the wish for Ctrl has to equal its state. Ctrl+Delete does not
    // match the plain Delete entry, and C without Ctrl does not match the copy entry; both go on
    // to the focused control.
    for (const Binding& b : bindings)
        if (b.key == key->key() && (b.mods == Mods::Any || (b.mods == Mods::Ctrl) == ctrl)) {
            b.run(*this);
            return true;
        }
    return false;
}

// Mouse moves, presses and releases are only observed and still reach the preview. Returning true
// stops an event, as for the double click and the command keys.
bool CPellCapdeskDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == preview_ && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonRelease))
        OnPreviewMouse(event);
    if (watched == preview_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnFullWindow();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Keys of this window are looked at before the focused control sees them;
        // those of dialogs and message boxes are theirs.
        auto* target = qobject_cast<QWidget*>(watched);
        // Both tests are needed: the target has to belong to this window, and no modal dialog may
        // be open, or Enter in a message box would also start a capture.
        if (target && target->window() == this && QApplication::activeModalWidget() == nullptr)
            return HandleKey(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace pell
