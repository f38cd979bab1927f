/*
 * Builds the second camera's settings page and keeps its widgets, the floating preview and the
 * session in agreement. User actions go to session_ or straight into the shared settings, and a
 * failed session call leads to CloseCameraTwo(), which resets the widgets. The stream paints
 * either in the page's own box or in the floating preview, and SetDisplay() switches between them.
 * The engine's started event is queued to the page's thread, where OnSecondStarted() fills the
 * resolution list and refits the floating preview.
 */
#include "capture/dialogs/cameratwo/widgets/Dialog_CameraTwo.h"

#include "capture/dialogs/camera/widgets/CameraPropertySheets.h"
#include "capture/dialogs/cameratwo/widgets/Dialog_ShowPreview.h"
#include "capture/dialogs/cameratwo/widgets/VideoBox.h"
#include "capture/dialogs/settings/widgets/PageWidgets.h"
#include "capture/settings/UIConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pell {

namespace {

constexpr int kCombineStacked = 1;
constexpr int kCombineSideBySide = 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Registers a control under its number in three places: object name, `controlId` property and the
// lookup map. Numbers must be unique, since a second control with the same one would replace the
// first in the map. The pointer comes back with its own type, so a new widget can be wrapped
// directly.
template <typename W>
W* Tagged(W* w, int id, std::map<int, QWidget*>& controls)
{
    w->setObjectName(QString::number(id));
    w->setProperty("controlId", id);
    controls[id] = w;
    return w;
}

void Fill(QComboBox* combo, const std::vector<std::string>& items, int selected)
{
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(Q(item));
    // With an index out of range the first item stays current, because adding to an empty combo
    // box selects it.
    if (selected >= 0 && selected < combo->count())
        combo->setCurrentIndex(selected);
}

}  // namespace

CDialog_CameraTwo::CDialog_CameraTwo(CAppContext& context, const CUIConfig& texts, std::unique_ptr<IVideo> second,
                                     QWidget* parent)
    : QWidget(parent), context_(context), texts_(texts), session_(context, std::move(second))
{
    setObjectName(QStringLiteral("170"));
    auto* page = new QVBoxLayout(this);

    auto* view = Tagged(new QGroupBox(this), 1089, controls_);
    auto* viewLayout = new QVBoxLayout(view);
    box_ = Tagged(new CVideoBox(view), 1052, controls_);
    box_->setMinimumSize(160, 120);
    viewLayout->addWidget(box_, 1);
    auto* checks = new QHBoxLayout;
    open_ = Tagged(new QCheckBox(view), 1056, controls_);
    position_ = Tagged(new QCheckBox(view), 1058, controls_);
    checks->addWidget(open_);
    checks->addWidget(position_);
    viewLayout->addLayout(checks);
    page->addWidget(view, 1);

    auto* control = Tagged(new QGroupBox(this), 1090, controls_);
    auto* form = new QFormLayout(control);
    devices_ = Tagged(new QComboBox(control), 1054, controls_);
    resolutions_ = Tagged(new QComboBox(control), 1055, controls_);
    auto* deviceLabel = Tagged(new QLabel(control), 1057, controls_);
    auto* sizeLabel = Tagged(new QLabel(control), 1053, controls_);
    deviceLabel->setBuddy(devices_);
    sizeLabel->setBuddy(resolutions_);
    form->addRow(deviceLabel, devices_);
    form->addRow(sizeLabel, resolutions_);
    auto* sheets = new QHBoxLayout;
    auto* imageSettings = Tagged(new QPushButton(control), 1022, controls_);
    auto* deviceSettings = Tagged(new QPushButton(control), 1023, controls_);
    sheets->addWidget(imageSettings);
    sheets->addWidget(deviceSettings);
    form->addRow(sheets);
    page->addWidget(control);

    auto* capture = Tagged(new QGroupBox(this), 1093, controls_);
    auto* captureLayout = new QVBoxLayout(capture);
    combine_ = Tagged(new QCheckBox(capture), 1061, controls_);
    sideBySide_ = Tagged(new QRadioButton(capture), 1158, controls_);
    above_ = Tagged(new QRadioButton(capture), 1159, controls_);
    auto* snap = Tagged(new QPushButton(capture), 1021, controls_);
    captureLayout->addWidget(combine_);
    auto* layouts = new QHBoxLayout;
    layouts->addWidget(sideBySide_);
    layouts->addWidget(above_);
    captureLayout->addLayout(layouts);
    captureLayout->addWidget(snap);
    page->addWidget(capture);
    page->addStretch();

    // Inside a dialog a push button is an auto-default by default, and Enter could then press one
    // of these.
    for (QPushButton* b : {imageSettings, deviceSettings, snap})
        b->setAutoDefault(false);

    // Page opening: the stored choices.
    combine_->setChecked(context_.Combine != 0);
    position_->setChecked(context_.openCameraTwoCusPos != 0);
    position_->setEnabled(context_.openCameraTwo != 0);
    // The image control's layout codes: 2 puts the pictures side by side, 1 one above
    // the other.
    sideBySide_->setChecked(context_.CombineState == kCombineSideBySide);
    // Any other stored code leaves both radio buttons unchecked, and the setting keeps that code
    // until the user picks one.
    above_->setChecked(context_.CombineState == kCombineStacked);
    float_ = new CDialog_ShowPreview(context_, nullptr);
    float_->hide();
    // The session is still closed, so this is only remembered; Open() passes it to the engine.
    session_.SetDisplay(box_);
    session_.SetStartedCallback([this] {
        // The callback runs on the thread that sends the event, while widgets may only be touched
        // on their own. The queued call is dropped if the page is destroyed first.
        QMetaObject::invokeMethod(this, &CDialog_CameraTwo::OnSecondStarted, Qt::QueuedConnection);
    });
    SetTexts();

    // clicked and activated report user actions only, so the setChecked() and Fill() calls made
    // while opening and closing do not come back into these handlers.
    connect(open_, &QCheckBox::clicked, this, &CDialog_CameraTwo::OnOpenToggled);
    connect(position_, &QCheckBox::clicked, this, &CDialog_CameraTwo::OnPositionToggled);
    connect(devices_, &QComboBox::activated, this, [this](int index) {
        // The session has already closed itself on failure; this brings the widgets in line with
        // it.
        if (!session_.SwitchDevice(index))
            CloseCameraTwo();
    });
    connect(resolutions_, &QComboBox::activated, this, [this](int index) {
        if (!session_.SelectResolution(index))
            CloseCameraTwo();
        else
            FitFloatToResolution();
    });
    connect(imageSettings, &QPushButton::clicked, this, [this] {
        if (session_.IsOpen())
            ShowImageSettings(session_.Video(), texts_, this);
    });
    connect(deviceSettings, &QPushButton::clicked, this, [this] {
        if (session_.IsOpen())
            ShowDeviceSettings(session_.Video(), texts_, this);
    });
    connect(combine_, &QCheckBox::toggled, this, [this](bool on) { context_.Combine = on ? 1 : 0; });
    // A change of layout makes both radio buttons emit toggled, one going off and one coming on.
    // Only the one coming on writes the setting.
    connect(sideBySide_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            context_.CombineState = kCombineSideBySide;
    });
    connect(above_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            context_.CombineState = kCombineStacked;
    });
    connect(snap, &QPushButton::clicked, this, [this] { session_.Snap(); });
}

CDialog_CameraTwo::~CDialog_CameraTwo()
{
    // The engine may be painting into the floating preview, so it has to be closed before float_
    // is deleted.
    Detach();
    delete float_;
}

void CDialog_CameraTwo::SetTexts()
{
    // The indexed lookups below expect controls the constructor has tagged; an unknown number
    // would insert a null entry into the map.
    const auto text = [this](const char* key) { return Q(texts_.Text(key)); };
    SetCaption(controls_[1089], text("cameraTwoView"));
    SetCaption(controls_[1090], text("cameraTwoCtrlStatic"));
    SetCaption(controls_[1093], text("cameraTwoCaptureCtlStatic"));
    SetCaption(open_, text("openCameraTwoCheckBox"));
    SetCaption(position_, text("locationCheckBox"));
    SetCaption(controls_[1057], text("cameraTwoDevStatic"));
    SetCaption(controls_[1053], text("cameraTwoRsStatic"));
    SetCaption(controls_[1022], text("cameraTwoImageSetButton"));
    SetCaption(controls_[1023], text("cameraTwoDevSetButton"));
    SetCaption(combine_, text("combineCheckBox"));
    SetCaption(sideBySide_, text("combineImageH"));
    SetCaption(above_, text("combineImageV"));
    SetCaption(controls_[1021], text("cameraTwoCaptureButton"));
    box_->setAccessibleName(text("showPreviewStatic"));
    devices_->setAccessibleName(text("cameraTwoDevStatic"));
    resolutions_->setAccessibleName(text("cameraTwoRsStatic"));
}

void CDialog_CameraTwo::SetParts(IVideo* main, IImageControl* image, ICameraTwoState* state)
{
    session_.SetMainVideo(main);
    session_.SetImageControl(image);
    session_.SetZoomTarget(state);
}

void CDialog_CameraTwo::Detach()
{
    // The callback goes first, so that closing cannot queue another OnSecondStarted().
    // CloseForExit() keeps `openCameraTwo` for the next start. The destructor calls this again
    // after an earlier Detach(), which then finds the session closed and the pointers null.
    session_.SetStartedCallback({});
    if (session_.IsOpen())
        session_.CloseForExit();
    session_.SetImageControl(nullptr);
    session_.SetMainVideo(nullptr);
    session_.SetZoomTarget(nullptr);
}

void CDialog_CameraTwo::WatchWindow(QWidget* window)
{
    if (window)
        window->installEventFilter(this);
}

bool CDialog_CameraTwo::eventFilter(QObject* watched, QEvent* event)
{
    // The floating preview goes with a minimised window and comes back with it.
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        // The cast relies on the isWidgetType() test above. On restore the zoom lock is not
        // updated, because minimising did not change it, and the event is passed on in either
        // case.
        if (static_cast<QWidget*>(watched)->isMinimized())
            HideCameraTwoFloat();
        else if (context_.openCameraTwo && context_.openCameraTwoCusPos)
            ShowCameraTwoFloat(false);
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* CDialog_CameraTwo::Control(int id) const
{
    // find() is used rather than indexing, so an unknown number gives null and adds nothing to the
    // map.
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

int CDialog_CameraTwo::OpenCameraTwo()
{
    // A failed Open() has already closed the session; CloseCameraTwo() then unticks the box and
    // empties the lists.
    if (!session_.Open()) {
        CloseCameraTwo();
        return 0;
    }
    // Only the devices are listed here. The resolutions follow in OnSecondStarted(), once the
    // engine reports that it has started.
    Fill(devices_, session_.DeviceNames(), session_.DeviceIndex());
    position_->setEnabled(true);
    open_->setChecked(true);
    return 1;
}

void CDialog_CameraTwo::CloseCameraTwo()
{
    // Also called when the session is closed already, in which case only the page is left to
    // reset. `openCameraTwoCusPos` is kept, so the next opening by the user shows the floating
    // preview again.
    session_.Close();
    devices_->clear();
    resolutions_->clear();
    box_->update();
    open_->setChecked(false);
    position_->setEnabled(false);
    // open_ is false by now, so if the floating preview was visible, the page's box is only
    // remembered as the display for the next Open().
    HideCameraTwoFloat();
}

void CDialog_CameraTwo::OnOpenToggled(bool checked)
{
    if (!checked)
        CloseCameraTwo();
    else if (OpenCameraTwo() && context_.openCameraTwoCusPos)
        ShowCameraTwoFloat();
    // Opening and closing both change `openCameraTwo`, so the lock is worked out again after
    // either one, including a failed opening.
    session_.UpdateZoomLock();
}

void CDialog_CameraTwo::OnPositionToggled(bool checked)
{
    // Written first, because UpdateZoomLock() below reads it.
    context_.openCameraTwoCusPos = checked ? 1 : 0;
    if (checked) {
        ShowCameraTwoFloat();
    } else {
        // Done explicitly because HideCameraTwoFloat() switches the display only when the floating
        // preview is visible.
        session_.SetDisplay(box_);
        HideCameraTwoFloat();
    }
    session_.UpdateZoomLock();
}

void CDialog_CameraTwo::ShowCameraTwoFloat(bool lockZoom)
{
    // A stored wish for a custom position can outlive the camera, so nothing is shown while the
    // session is closed.
    if (!session_.IsOpen())
        return;
    float_->show();
    session_.SetDisplay(float_->Box());
    float_->PlaceOn(picture_);
    FitFloatToResolution();
    if (lockZoom)
        session_.UpdateZoomLock();
}

void CDialog_CameraTwo::HideCameraTwoFloat()
{
    // The test has to come before hide(), after which isVisible() would be false and the stream
    // would keep painting into a hidden window.
    if (float_->isVisible())
        session_.SetDisplay(box_);
    float_->hide();
}

void CDialog_CameraTwo::FitFloatToResolution()
{
    int w = 0, h = 0;
    // Without a current size the floating preview keeps the one it has. Products are truncated:
    // 640 × 480 at scale 0.33 gives 211 × 158.
    if (session_.CurrentSize(w, h))
        float_->ResizeTo(static_cast<int>(w * scale_), static_cast<int>(h * scale_), scale_);
}

void CDialog_CameraTwo::SetPictureRect(const QRect& picture, double scale)
{
    // The scale is handled before the rectangle, so when both change the preview has its new size
    // by the time it is placed. Unchanged values are skipped, which makes repeated calls cheap.
    if (scale != scale_) {
        scale_ = scale;
        FitFloatToResolution();
    }
    if (picture != picture_) {
        picture_ = picture;
        float_->PlaceOn(picture_);
    }
}

void CDialog_CameraTwo::OnSecondStarted()
{
    // The call was queued, so the camera may have been closed since the event was sent.
    if (!session_.IsOpen())
        return;
    Fill(resolutions_, session_.ResolutionNames(), session_.ResolutionIndex());
    // A new resolution gives the floating preview a new size at the same scale.
    FitFloatToResolution();
    // The size may just have changed, so the preview is placed over the picture again.
    float_->PlaceOn(picture_);
}

void CDialog_CameraTwo::OnDeviceChange(const std::vector<std::string>& displayNamesNow)
{
    if (session_.IsOpen() && !session_.OnDeviceChange(displayNamesNow)) {
        // The session has closed its engine; the page is reset first, then the zoom lock is worked
        // out from the cleared `openCameraTwo`.
        CloseCameraTwo();
        session_.UpdateZoomLock();
    }
}

}  // namespace pell
