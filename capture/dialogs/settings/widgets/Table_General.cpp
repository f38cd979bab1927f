/*
 * Builds the general settings page and ties its controls to the shared context, the image control
 * and the capture engine. User actions write to one of these at once, while engine and image
 * events are turned into refills of the lists and sliders on the GUI thread. The fixed-exposure
 * and focus procedures share one worker slot: a start method prepares the bar and disables its
 * button, RunWorker runs the work, and posted progress returns through ApplyProgress. The worker
 * holds plain pointers to the engine and the clock, so it is stopped before the engine is
 * replaced, switched or torn down.
 */
#include "capture/dialogs/settings/widgets/Table_General.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/settings/CameraControls.h"
#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/Dialog_ExposureLock.h"
#include "capture/dialogs/settings/widgets/GuiThreadCheck.h"
#include "capture/dialogs/settings/widgets/PageWidgets.h"
#include "capture/image/IImageControl.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/FormatSizes.h"
#include "capture/video/IVideo.h"
#include "platform/fault/CatchAll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>

namespace pell {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Replaces the whole list with the combo's signals blocked, so a refill does not look like a
// change of selection. An index outside the new list leaves nothing selected: with three items, 2
// selects the last one and 3 becomes -1.
void Fill(QComboBox* combo, const std::vector<std::string>& items, int selected)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(Q(item));
    combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
}

}  // namespace

CTable_General::CTable_General(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
    : QWidget(parent), ctx_(ctx), texts_(texts)
{
    setObjectName(QStringLiteral("131"));
    setMinimumSize(215, PageHeight(SettingsPage::General));
    // The map must be filled before ApplyTexts, which looks up the display-mode button and the
    // size label in it.
    controls_ = CreatePageWidgets(SettingsPage::General, texts_, this);
    ApplyTexts();

    // These casts are unchecked, so an id passed to one of the helpers must belong to a control of
    // exactly that kind.
    auto combo = [this](int id) { return static_cast<QComboBox*>(controls_[id]); };
    auto check = [this](int id) { return static_cast<QCheckBox*>(controls_[id]); };
    auto button = [this](int id) { return static_cast<QPushButton*>(controls_[id]); };
    auto slider = [this](int id) { return static_cast<QSlider*>(controls_[id]); };

    // DPI list as "%d", the entry equal to DPI selected (the first when none is).
    std::vector<std::string> dpis;
    int dpiIndex = 0;
    // With a list of 200, 300, 600 and a current DPI of 300, entry 1 is selected. A DPI missing
    // from the list shows entry 0, but ctx_.DPI itself keeps its value until the operator picks an
    // entry.
    for (size_t i = 0; i < ctx_.DPIList.size(); ++i) {
        dpis.push_back(std::to_string(ctx_.DPIList[i]));
        if (ctx_.DPIList[i] == ctx_.DPI)
            dpiIndex = int(i);
    }
    Fill(combo(gen::DpiCombo), dpis, dpis.empty() ? -1 : dpiIndex);
    ShowDisplayMode();
    auto* progress = static_cast<QProgressBar*>(controls_[gen::Progress]);
    progress->setRange(0, FocusTiming::DurationMs);
    progress->hide();
    controls_[gen::AdjustingLabel]->hide();
    check(gen::AutoCrop)->setChecked(ctx_.AdjustSkew != 0);
    check(gen::TurnUpright)->setChecked(ctx_.TextRotate != 0);
    ShowExposureControls();
    RefillScanModes();
    // A placeholder range: the real limits and the enabled state arrive with ApplyCameraView once
    // a camera has been read.
    for (int id : {gen::BrightnessSlider, gen::ExposureSlider}) {
        slider(id)->setRange(0, 100);
        slider(id)->setEnabled(false);
    }
    controls_[gen::BrightnessValue]->setEnabled(false);
    controls_[gen::FocusButton]->hide();  // shown once the camera's focus can be read

    // The handlers hang on activated and clicked, which Qt emits for user actions and not for
    // setCurrentIndex or setChecked. Refilling a list or restoring a check box from the context
    // therefore does not write back to the camera or the settings.
    connect(combo(gen::DeviceCombo), &QComboBox::activated, this, &CTable_General::OnDeviceChosen);
    connect(combo(gen::ResolutionCombo), &QComboBox::activated, this, &CTable_General::OnResolutionChosen);
    connect(combo(gen::DpiCombo), &QComboBox::activated, this, [this](int index) {
        AssertGuiThread(this, "DPI");
        if (index >= 0 && size_t(index) < ctx_.DPIList.size())
            ctx_.DPI = ctx_.DPIList[size_t(index)];
    });
    connect(button(gen::ShowModeButton), &QPushButton::clicked, this, [this] {
        AssertGuiThread(this, "display mode");
        // The mode flips between 0 (sizes) and 1 (DPI); a stored value other than 0 goes back to
        // 0.
        ctx_.ResolutionShowMode = ctx_.ResolutionShowMode == 0 ? 1 : 0;
        ShowDisplayMode();
    });
    connect(combo(gen::ScanModeCombo), &QComboBox::activated, this, [this](int index) {
        AssertGuiThread(this, "scan mode");
        ctx_.CaptureModeIndex = index;
    });
    connect(button(gen::ScanModeButton), &QPushButton::clicked, this, &CTable_General::ScanModeDialogRequested);
    connect(check(gen::AutoCrop), &QCheckBox::clicked, this, &CTable_General::OnAutoCrop);
    connect(combo(gen::FileTypeCombo), &QComboBox::activated, this, [this](int index) {
        AssertGuiThread(this, "file type");
        // Without an image control the choice is not stored anywhere; RefillFileAndColourTypes
        // later selects the image control's own index.
        if (image_)
            image_->SetFileTypeIndex(index);
    });
    connect(combo(gen::ColourCombo), &QComboBox::activated, this, [this](int index) {
        AssertGuiThread(this, "colour type");
        if (image_)
            image_->SetColorTypeIndex(index);
    });
    connect(check(gen::TurnUpright), &QCheckBox::clicked, this, [this](bool on) {
        AssertGuiThread(this, "turn upright");
        ctx_.TextRotate = on ? 1 : 0;
    });
    // sliderReleased comes once at the end of a drag, so the camera is not written for the
    // positions in between. The slider helper is captured by copy because it is a local of the
    // constructor and would be gone when the signal fires.
    connect(slider(gen::BrightnessSlider), &QSlider::sliderReleased, this, [this, slider] {
        AssertGuiThread(this, "brightness");
        if (!video_)
            return;
        const std::string text =
            CCameraControls(*video_, ctx_.SupportFreezeEW != 0).ApplyBrightness(slider(gen::BrightnessSlider)->value());
        static_cast<QLineEdit*>(controls_[gen::BrightnessValue])->setText(Q(text));
    });
    connect(slider(gen::ExposureSlider), &QSlider::sliderReleased, this, [this, slider] {
        AssertGuiThread(this, "exposure");
        if (!video_)
            return;
        const std::string text =
            CCameraControls(*video_, ctx_.SupportFreezeEW != 0).ApplyExposure(slider(gen::ExposureSlider)->value());
        static_cast<QLineEdit*>(controls_[gen::ExposureValue])->setText(Q(text));
    });
    connect(check(gen::AutoExposure), &QCheckBox::clicked, this, &CTable_General::OnAutoExposure);
    // Restoring may move both sliders and the automatic-exposure state, so the returned view is
    // applied to the whole group of camera controls.
    connect(button(gen::DefaultButton), &QPushButton::clicked, this, [this] {
        AssertGuiThread(this, "default values");
        if (video_)
            ApplyCameraView(CCameraControls(*video_, ctx_.SupportFreezeEW != 0).RestoreDefaults());
    });
    connect(button(gen::FixedExposureButton), &QPushButton::clicked, this, &CTable_General::StartFixedExposure);
    connect(button(gen::FocusButton), &QPushButton::clicked, this, &CTable_General::StartFocus);
}

CTable_General::~CTable_General()
{
    // The worker may be using steadyClock_, a member of this page, so it has to end before the
    // members are destroyed.
    StopProcedures();
}

// Looks the id up with find, so an unknown id gives null and does not add an empty entry to the
// map.
QWidget* CTable_General::Control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Handing over the same engine again leaves a running procedure alone. For another engine or null
// the worker is joined first, since it works on the old pointer. The lists are not refilled here;
// that follows with the engine's events.
void CTable_General::SetVideo(IVideo* video)
{
    if (video != video_)
        StopProcedures();
    video_ = video;
}

void CTable_General::SetImageControl(IImageControl* image)
{
    image_ = image;
}

// Null brings back the built-in clock. A running procedure keeps the clock it was started with,
// because the pointer is copied at the start.
void CTable_General::SetClock(IProcedureClock* clock)
{
    clock_ = clock ? clock : &steadyClock_;
}

void CTable_General::ApplyTexts()
{
    // The captions came with the controls; only the display-mode button changes.
    ShowDisplayMode();
}

// Shows either the size list or the DPI list, never both, and captions the button after the list
// in view. It must run again after each change of ResolutionShowMode.
void CTable_General::ShowDisplayMode()
{
    auto* button = static_cast<QPushButton*>(controls_[gen::ShowModeButton]);
    QWidget* sizeLabel = controls_[gen::SizeLabel];
    if (!ctx_.SupportDPI) {
        // Without DPI the picture size is the only choice; its label takes the
        // button's place.
        button->hide();
        const WidgetRect r = SizeLabelWithoutButton();
        sizeLabel->setGeometry(r.X, r.Y, r.W, r.H);
        FitCaption(sizeLabel);
        controls_[gen::ResolutionCombo]->show();
        controls_[gen::DpiCombo]->hide();
        return;
    }
    const bool dpi = ctx_.ResolutionShowMode == 1;
    SetCaption(button, Q(texts_.Text(dpi ? "dpiString" : "resolutionButton")));
    controls_[gen::ResolutionCombo]->setVisible(!dpi);
    controls_[gen::DpiCombo]->setVisible(dpi);
}

// The two groups exclude each other: with SupportFreezeEW set the page offers automatic and fixed
// exposure, otherwise the manual slider with its value and the default button.
void CTable_General::ShowExposureControls()
{
    const bool freeze = ctx_.SupportFreezeEW != 0;
    for (int id : {gen::AutoExposure, gen::FixedExposureButton})
        controls_[id]->setVisible(freeze);
    for (int id : {gen::ExposureLabel, gen::ExposureSlider, gen::ExposureValue, gen::DefaultButton})
        controls_[id]->setVisible(!freeze);
}

void CTable_General::RefillScanModes()
{
    std::vector<std::string> names;
    for (const CaptureMode& m : ctx_.CaptureModes)
        names.push_back(m.ModeName);
    Fill(static_cast<QComboBox*>(controls_[gen::ScanModeCombo]), names, ctx_.CaptureModeIndex);
}

void CTable_General::RefillFileAndColourTypes()
{
    if (!image_)
        return;
    Fill(static_cast<QComboBox*>(controls_[gen::FileTypeCombo]), image_->GetFileTypes(), image_->GetFileTypeIndex());
    Fill(static_cast<QComboBox*>(controls_[gen::ColourCombo]), image_->GetColorTypes(), image_->GetColorTypeIndex());
}

void CTable_General::FillDevices()
{
    if (video_)
        Fill(static_cast<QComboBox*>(controls_[gen::DeviceCombo]), video_->GetDeviceNames(), video_->GetCurDev());
}

// Fills the size list and records for each row which engine index it stands for. The two must be
// rebuilt together, because OnResolutionChosen translates the row through resolutionIndexes_.
void CTable_General::FillResolutions()
{
    if (!video_)
        return;
    // Only the sizes of the compression a chosen size streams in (the model's own,
    // else the current one): another one's sizes would open the camera at the
    // nearest size this one has.
    int type = video_->GetDevVideoType();
    if (type != VIDEO_TYPE_MJPG && type != VIDEO_TYPE_YUY2)
        type = VideoTypeOfSubtype(video_->GetVideoSubtypeName());
    const std::vector<std::string> names = video_->GetResolutionNames();
    resolutionIndexes_ = ResolutionIndexesOfType(names, video_->GetVideoFormats(), type);
    std::vector<std::string> shown;
    int selected = -1;
    // The selected row is the position among the shown entries, not the engine's index. If the
    // kept indexes are 2, 5 and 7 and the engine is at 5, row 1 is selected; if the current size
    // was filtered out, selected stays -1.
    for (int index : resolutionIndexes_) {
        if (index == video_->GetCurResolutionIndex())
            selected = int(shown.size());
        shown.push_back(names[size_t(index)]);
    }
    Fill(static_cast<QComboBox*>(controls_[gen::ResolutionCombo]), shown, selected);
}

// May be called on a thread other than the GUI thread, so the cases that touch widgets go through
// OnGui. The event parameters are not used, and the result is 1 for unknown events too.
int CTable_General::OnEvent(int eventId, void* /*param1*/, void* /*param2*/)
{
    switch (eventId) {
    case VIDEO_EVENT_INITIALISED:
        OnGui([this] {
            AssertGuiThread(this, "engine initialised");
            FillDevices();
        });
        break;
    case VIDEO_EVENT_STARTED:
        // The devices and sizes are read again at each start, as the stream may now come from
        // another camera with other formats and control ranges.
        OnGui([this] {
            AssertGuiThread(this, "video started");
            FillDevices();
            FillResolutions();
            RefreshCameraControls();
        });
        break;
    // Handled directly on the sender's thread, because a posted call would run too late to hold up
    // the teardown. If the worker itself caused the stop, it is left out: a thread cannot join
    // itself.
    case VIDEO_EVENT_STOPPED:
        // A procedure must not reach into a stream being torn down; this event comes
        // before the engine lets go of its device.
        if (!(worker_.joinable() && std::this_thread::get_id() == worker_.get_id()))
            StopProcedures();
        break;
    case VIDEO_EVENT_PROPERTIES_CLOSED:
        OnGui([this] {
            AssertGuiThread(this, "property sheet closed");
            RefreshCameraControls();
        });
        break;
    case IMAGE_EVENT_READY:
        OnGui([this] {
            AssertGuiThread(this, "image control ready");
            RefillFileAndColourTypes();
        });
        break;
    default:
        break;
    }
    return 1;
}

void CTable_General::RefreshCameraControls()
{
    if (video_)
        ApplyCameraView(CCameraControls(*video_, ctx_.SupportFreezeEW != 0).Refresh());
}

// Writes a complete reading of the camera into the widgets. It is shared by the refresh after
// engine events and by the default button, so both leave the page in the same state.
void CTable_General::ApplyCameraView(const CameraControlsView& view)
{
    auto apply = [this](const SliderView& s, int sliderId, int valueId) {
        auto* slider = static_cast<QSlider*>(controls_[sliderId]);
        const QSignalBlocker block(slider);
        // The range goes first because setValue clamps to the current one: with the initial 0 to
        // 100 still in place, a position of 180 in a range up to 255 would end at 100.
        slider->setRange(s.Minimum, s.Maximum);
        slider->setValue(s.Position);
        slider->setEnabled(s.Enabled);
        static_cast<QLineEdit*>(controls_[valueId])->setText(Q(s.Text));
    };
    apply(view.Brightness, gen::BrightnessSlider, gen::BrightnessValue);
    controls_[gen::BrightnessValue]->setEnabled(view.Brightness.Enabled);
    apply(view.Exposure, gen::ExposureSlider, gen::ExposureValue);
    // The exposure text stays enabled even when its slider is disabled, unlike the brightness
    // text, which follows its slider.
    controls_[gen::ExposureValue]->setEnabled(true);
    auto* autoExposure = static_cast<QCheckBox*>(controls_[gen::AutoExposure]);
    autoExposure->setChecked(view.AutoExposureChecked);
    autoExposure->setEnabled(view.AutoExposureEnabled);
    controls_[gen::FocusButton]->setVisible(view.FocusVisible);
}

// Choosing the device already in use does nothing, so the stream is not interrupted. Otherwise a
// running procedure is ended before the switch, since it is working on the device about to be
// released.
void CTable_General::OnDeviceChosen(int index)
{
    AssertGuiThread(this, "device");
    if (!video_ || index == video_->GetCurDev())
        return;
    StopProcedures();
    if (!video_->SwitchDevice(index)) {
        // No half-open camera: the engine is closed, and the list stays so that the
        // operator can choose another device.
        video_->CloseCapture();
        const QSignalBlocker block(controls_[gen::DeviceCombo]);
        static_cast<QComboBox*>(controls_[gen::DeviceCombo])->setCurrentIndex(index);
    }
}

void CTable_General::OnResolutionChosen(int index)
{
    AssertGuiThread(this, "resolution");
    if (!video_)
        return;
    StopProcedures();
    // The row is checked against the recorded indexes. With 2, 5 and 7 recorded, row 0 asks the
    // engine for resolution 2; a row of -1 or 3 is ignored.
    if (index >= 0 && index < int(resolutionIndexes_.size()))
        video_->SelectResolution(resolutionIndexes_[size_t(index)]);
}

void CTable_General::OnAutoCrop(bool checked)
{
    AssertGuiThread(this, "automatic crop");
    if (image_)
        image_->SetAutoCrop(checked ? 1 : 0);
    else
        ctx_.AdjustSkew = checked ? 1 : 0;
    // The lock follows ctx_.AdjustSkew, not the check box. When cropping is off but CROPAREA is
    // set, no signal goes out and the zoom lock stays as it was.
    if (ctx_.AdjustSkew)
        emit ZoomLockRequested(1);
    else if (!ctx_.CROPAREA)
        emit ZoomLockRequested(0);
}

void CTable_General::OnAutoExposure(bool checked)
{
    AssertGuiThread(this, "automatic exposure");
    if (!video_)
        return;
    const auto result = CCameraControls(*video_, ctx_.SupportFreezeEW != 0).SetAutoExposure(checked);
    auto* slider = static_cast<QSlider*>(controls_[gen::ExposureSlider]);
    slider->setEnabled(result.SliderEnabled);
    // Position and text are optional in the result; a missing one leaves what the page shows now.
    if (result.ExposurePosition) {
        const QSignalBlocker block(slider);
        slider->setValue(*result.ExposurePosition);
    }
    if (result.ExposureText)
        static_cast<QLineEdit*>(controls_[gen::ExposureValue])->setText(Q(*result.ExposureText));
}

void CTable_General::StartFixedExposure()
{
    AssertGuiThread(this, "fixed exposure");
    // The open dialog is looked for as well, because the button is disabled only after the dialog
    // closes and a second request could come before that.
    if (!video_ || ProcedureRunning() || findChild<CDialog_ExposureLock*>())
        return;
    // The dialog is modal to the window but does not block the event loop: the
    // procedure goes on when it closes, however it was closed.
    auto* dialog = new CDialog_ExposureLock(ctx_, texts_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // QDialog emits finished for accept and reject alike, which is why cancelling continues the
    // procedure too.
    connect(dialog, &QDialog::finished, this, &CTable_General::OnFixedExposureDialogClosed);
    dialog->open();
}

void CTable_General::OnFixedExposureDialogClosed()
{
    AssertGuiThread(this, "exposure-lock dialog closed");
    // Checked again because the event loop ran while the dialog was open: the engine may have been
    // let go or a procedure started in the meantime.
    if (!video_ || ProcedureRunning())
        return;
    BeginFixedExposure(*video_);
    static_cast<QCheckBox*>(controls_[gen::AutoExposure])->setChecked(false);
    auto* progress = static_cast<QProgressBar*>(controls_[gen::Progress]);
    progress->setRange(0, FixedExposureTiming::DurationMs);
    progress->setValue(0);
    progress->show();
    controls_[gen::AdjustingLabel]->show();
    // The disabled button also serves as the running mark that ProcedureRunning reads; it is
    // enabled again by ApplyProgress.
    controls_[gen::FixedExposureButton]->setEnabled(false);
    // The lambda gets copies of the pointers, so the worker never reads members that the GUI
    // thread may change.
    IVideo* video = video_;
    IProcedureClock* clock = clock_;
    RunWorker(gen::FixedExposureButton, [video, clock](std::stop_token stop, const ProgressSink& sink) {
        RunFixedExposure(*video, *clock, stop, sink);
    });
}

void CTable_General::StartFocus()
{
    AssertGuiThread(this, "focus");
    // BeginFocus stands last so that it is not called without an engine or during another
    // procedure. When it returns false nothing on the page has changed yet.
    if (!video_ || ProcedureRunning() || !BeginFocus(*video_))
        return;
    auto* progress = static_cast<QProgressBar*>(controls_[gen::Progress]);
    progress->setRange(0, FocusTiming::DurationMs);
    progress->setValue(0);
    progress->show();
    controls_[gen::FocusButton]->setEnabled(false);
    IVideo* video = video_;
    IProcedureClock* clock = clock_;
    RunWorker(gen::FocusButton, [video, clock](std::stop_token stop, const ProgressSink& sink) {
        RunFocus(*video, *clock, stop, sink);
    });
}

// Starts the work on the single worker thread; buttonId names the button that the progress will
// enable again. Callers check ProcedureRunning first, so the join here normally meets a thread
// that is finished or about to finish.
void CTable_General::RunWorker(int buttonId, std::function<void(std::stop_token, const ProgressSink&)> work)
{
    std::lock_guard lock(workerMutex_);
    if (worker_.joinable())
        worker_.join();
    QPointer<CTable_General> self(this);
    ProgressSink sink = [self, buttonId](const ProcedureProgress& p) {
        // Posted: the worker never touches a widget. A page gone meanwhile drops it.
        QMetaObject::invokeMethod(
            self.data(),
            [self, p, buttonId] {
                if (self)
                    self->ApplyProgress(p, buttonId);
            },
            Qt::QueuedConnection);
    };
    // std::jthread passes its own stop token to the lambda, and this is the token that
    // request_stop in StopProcedures signals.
    worker_ = std::jthread([work = std::move(work), sink = std::move(sink)](std::stop_token stop) {
        // A worker has nobody to report to; the page's buttons come back with the
        // finished progress it could not send.
        if (!CatchAll([&] { work(stop, sink); }))
            sink({0, false, false, true, true});
    });
}

void CTable_General::ApplyProgress(const ProcedureProgress& progress, int buttonId)
{
    AssertGuiThread(this, "procedure progress");
    auto* bar = static_cast<QProgressBar*>(controls_[gen::Progress]);
    // QProgressBar ignores a value beyond its range, so a late tick is capped: with a maximum of
    // 2000, a position of 2040 still fills the bar.
    bar->setValue(std::min(progress.Position, bar->maximum()));
    bar->setVisible(progress.BarVisible);
    controls_[gen::AdjustingLabel]->setVisible(progress.LabelVisible);
    // Progress can enable the button but not disable it; disabling is left to the start methods.
    if (progress.ButtonEnabled)
        controls_[buttonId]->setEnabled(true);
    if (progress.Finished)
        emit ProcedureFinished();
}

bool CTable_General::ProcedureRunning() const
{
    // The buttons stay disabled while a worker runs; a finished worker is joined
    // by the next one or by StopProcedures.
    return !controls_.at(gen::FixedExposureButton)->isEnabled() || !controls_.at(gen::FocusButton)->isEnabled();
}

// The lock keeps the GUI thread and an engine thread from joining the same worker at once. The
// call blocks until the work notices the stop request. The buttons are not touched here, so
// ProcedureRunning can stay true until the posted progress has been applied.
void CTable_General::StopProcedures()
{
    std::lock_guard lock(workerMutex_);
    if (!worker_.joinable())
        return;
    worker_.request_stop();
    worker_.join();
    worker_ = std::jthread();
}

void CTable_General::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AssertGuiThread(this, "Enter");
        event->accept();  // the page stays; a capture instead
        // Enter is consumed even when no capture can be made, so it does not travel on to the
        // parent window.
        if (image_ && video_)
            emit SnapRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTable_General::showEvent(QShowEvent* event)
{
    // The advanced page writes TextRotate too.
    static_cast<QCheckBox*>(controls_[gen::TurnUpright])->setChecked(ctx_.TextRotate != 0);
    static_cast<QCheckBox*>(controls_[gen::AutoCrop])->setChecked(ctx_.AdjustSkew != 0);
    // The page's geometry is fixed: its fonts are settled once, when first shown.
    if (!captionsFitted_) {
        captionsFitted_ = true;
        FitPageCaptions(controls_);
    }
    QWidget::showEvent(event);
}

// Runs f at once on the GUI thread and otherwise queues it without waiting. By the time a queued
// call runs, the engine or image control may be gone, which is why the refill methods test their
// pointer themselves.
void CTable_General::OnGui(std::function<void()> f)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

}  // namespace pell
