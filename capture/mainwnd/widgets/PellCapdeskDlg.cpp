#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/app/Log.h"
#include "capture/dialogs/idcard/Dialog_CardCapture.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/caller/widgets/CallerLink.h"
#include "capture/files/signing/TransFunctionKestra.h"
#include "capture/files/widgets/FileList.h"
#include "capture/image/IImageControl.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/session/CapturePartsRelease.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/mainwnd/CropGeometry.h"
#include "capture/mainwnd/MainLayout.h"
#include "capture/mainwnd/StatusTexts.h"
#include "capture/dialogs/camera/widgets/Dialog_VideoControl.h"
#include "capture/mainwnd/widgets/BitmapButton.h"
#include "capture/mainwnd/widgets/CameraDialogLinks.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"
#include "platform/hotplug/HotplugMonitor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>

namespace pell {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Control ids with their icon names, in the order they are created.
struct PictureButton {
    int id;
    const char* icon;
    const char* tip;  // the template caption, shown as a tool tip
};
constexpr PictureButton kPictureButtons[] = {
    {ctl::Capture, "capture", "拍摄"},
    {ctl::BwCapture, "bw", "二值拍摄"},
    {ctl::BarcodeCapture, "barcode", "条码拍摄"},
    {ctl::IdCardRecognition, "idcard", "身份证识别"},
    {ctl::PdfCapture, "pdf", "拍摄PDF"},
    {ctl::Burst, "burst", "连拍"},
    {ctl::IdDocCapture, "iddoc", "证件拍摄"},
    {ctl::CropOff, "cropoff", ""},
    {ctl::CropOn, "cropon", ""},
    {ctl::RotateCounterClockwise, "rotateccw", ""},
    {ctl::RotateClockwise, "rotatecw", ""},
    {ctl::ZoomOut, "zoomout", ""},
    {ctl::ZoomIn, "zoomin", ""},
    {ctl::FullWindow, "fullwindow", ""},
    {ctl::PanelButton, "panelshow", ""},
};

// Labels under the capture buttons with their text keys.
constexpr std::pair<int, const char*> kLabels[] = {
    {ctl::CaptureLabel, "Shoot"},          {ctl::BwLabel, "BWShoot"},
    {ctl::BarcodeLabel, "BarcodeShoot"},   {ctl::IdCardLabel, "ICRecoginiton"},
    {ctl::PdfLabel, "ColorShoot"},         {ctl::StampLabel, "StampShoot"},
    {ctl::BurstLabel, "AutoBurstShoot"},   {ctl::IdDocLabel, "PsssportShoot"},
};

void Tag(QWidget* w, int id)
{
    w->setObjectName(QString::number(id));
    w->setProperty("controlId", id);
}

}  // namespace

CPellCapdeskDlg::CPellCapdeskDlg(CAppContext& ctx, CUIConfig& texts, MainWindowParts parts, QWidget* parent)
    : QWidget(parent), ctx_(ctx), texts_(texts), parts_(std::move(parts)), capture_(ctx)
{
    setObjectName(QStringLiteral("102"));
    setMinimumSize(CMainLayout::MinimumWidth, CMainLayout::MinimumHeight);
    resize(1000, 700);
}

CPellCapdeskDlg::~CPellCapdeskDlg()
{
    qApp->removeEventFilter(this);
    if (hotplug_)
        hotplug_->Stop();
    // The pages' procedures call the engine: they end before it goes.
    if (settings_)
        settings_->Detach();
    workers_.JoinAll();
    // The tracker thread calls the engine and the image control: it ends first.
    if (tracker_) {
        tracker_->StopTracking();
        tracker_->RemoveListener(this);
        tracker_->SetImageControl(nullptr);
    }
    videoPanel_->SetVideo(nullptr);
    ReleaseCaptureParts(video_, image_.get());
    tracker_.reset();  // no engine is left to hand it frames
    image_.reset();
    callerLink_.reset();  // no part is left to report a file
}

QWidget* CPellCapdeskDlg::Control(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QString CPellCapdeskDlg::PaneText(int pane) const
{
    return pane >= 0 && pane < 5 && panes_[pane] ? panes_[pane]->text() : QString();
}

void CPellCapdeskDlg::Start()
{
    if (started_)
        return;
    started_ = true;
    setProperty("PellCapdesk", 1);
    CreateControls();
    signing_ = std::make_unique<CTransFunctionKestra>(ctx_.ProgramFolder);
    fileList_->SetSigningAvailable(signing_->IsAvailable());
    settings_->Advance()->SetTransFunction(signing_.get());
    ApplyTexts();
    // Camera arrivals and removals reach the engine on the GUI thread.
    if (parts_.MakeHotplugMonitor)
        hotplug_ = parts_.MakeHotplugMonitor();
    if (hotplug_)
        hotplug_->Start([this](const HotplugEvent&) {
            QMetaObject::invokeMethod(this, &CPellCapdeskDlg::OnDeviceChange, Qt::QueuedConnection);
        });
    setWindowIcon(QIcon(Q(ctx_.ProgramFolder + "icons/app.svg")));
    WriteLog("SetTwainViewWindow");
    StartCallerLink();
    WriteLog("InitTwainControl");
    callerLink_->InitTwainControl();
    WriteLog("InitialWindow");
    if (parts_.MakeAreaTracker)
        tracker_ = parts_.MakeAreaTracker();
    WriteLog("InitialVideo");
    if (!StartVideo())
        callerLink_->EndCapture();
    if (tracker_)
        tracker_->AddListener(this);
    if (ctx_.AdjustSkew)
        SetAutoCropDisplay(true);
    if (ctx_.AdjustSkew || ctx_.CROPAREA)
        LockZoom(1);
    WriteLog("InitialImage");
    StartImageControl();
    WriteLog("TwainControlInitOver");
    callerLink_->TwainControlInitOver();
    WriteLog("ReBuildWindow");
    qApp->installEventFilter(this);
    QMetaObject::invokeMethod(this, &CPellCapdeskDlg::ApplyLayout, Qt::QueuedConnection);
}

void CPellCapdeskDlg::CreateControls()
{
    // Settings panel: the general and advanced pages, then the second camera's.
    tab_ = new QTabWidget(this);
    Tag(tab_, ctl::SettingsTab);
    settings_ = std::make_unique<CSettingsPanel>(ctx_, texts_, parts_.Watermark, tab_);
    settings_->setParent(nullptr);  // owned here, deleted before the engine
    connect(settings_->General(), &CTable_General::ZoomLockRequested, this, &CPellCapdeskDlg::LockZoom);
    connect(settings_->General(), &CTable_General::SnapRequested, this, &CPellCapdeskDlg::OnEnterKey);
    connect(settings_->Advance(), &CTable_Advance::SnapRequested, this, &CPellCapdeskDlg::OnEnterKey);
    ConnectCameraDialogs(*settings_, this, [this] { return video_.get(); }, ctx_, texts_, parts_.Watermark);
    auto page = [this](int dialogId, const char* key) {
        auto* w = new QWidget;
        w->setObjectName(QString::number(dialogId));
        tab_->addTab(w, Q(texts_.Text(key)));
    };
    if (ctx_.SupportCameraTwo)
        page(170, "cameraTwoTable");
    tab_->hide();

    preview_ = new CPreview(ctx_.RotateMode, this);
    videoPanel_ = new CDialog_VideoControl(nullptr, ctx_, texts_, preview_);
    Tag(preview_, ctl::Preview);
    preview_->installEventFilter(this);
    controls_[ctl::Preview] = preview_;

    fileList_ = new CFileList(ctx_, texts_, this);
    Tag(fileList_, ctl::FileList);
    controls_[ctl::FileList] = fileList_;
    connect(fileList_, &CFileList::NameRuleRequested, this, &CPellCapdeskDlg::OnNameRule);
    connect(fileList_, &CFileList::StorageFolderRequested, this, &CPellCapdeskDlg::OnChooseStorageFolder);
    connect(fileList_, &CFileList::FileClicked, this, [this](const QString& path) {
        if (!image_)
            return;
        const std::string p = path.toStdString();
        const std::string description = p.empty() ? std::string() : image_->GetImageInfo(p);
        const bool signedOk = !p.empty() && !HasPdfExtension(p) && signing_ && signing_->CheckFile(p);
        panes_[4]->setText(Q(FileInfoPane(p, description, signedOk)));
    });

    const QString icons = Q(ctx_.ProgramFolder + "icons/");
    for (const PictureButton& b : kPictureButtons) {
        auto* button = new CBitmapButton(this);
        Tag(button, b.id);
        button->SetPictures(icons + b.icon + ".svg");
        if (*b.tip)
            button->setToolTip(QString::fromUtf8(b.tip));
        controls_[b.id] = button;
    }
    for (const auto& [id, key] : kLabels) {
        auto* label = new QLabel(this);
        Tag(label, id);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        controls_[id] = label;
    }
    // The stamp capture is offered by no command: button and label stay hidden.
    auto* stamp = new QPushButton(QStringLiteral("印章拍摄"), this);
    Tag(stamp, ctl::StampCapture);
    stamp->hide();
    controls_[ctl::StampCapture] = stamp;
    controls_[ctl::StampLabel]->hide();
    auto* group = new QGroupBox(this);
    Tag(group, ctl::HiddenGroup);
    group->hide();

    slider_ = new QSlider(Qt::Horizontal, this);
    Tag(slider_, ctl::ZoomSlider);
    slider_->setPageStep(1);
    slider_->setSingleStep(0);
    controls_[ctl::ZoomSlider] = slider_;
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    Tag(hScroll_, ctl::HScroll);
    Tag(vScroll_, ctl::VScroll);
    controls_[ctl::HScroll] = hScroll_;
    controls_[ctl::VScroll] = vScroll_;
    ShowScrollBars(false);

    auto push = [this](int id) {
        auto* b = new QPushButton(this);
        Tag(b, id);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        controls_[id] = b;
        return b;
    };
    QPushButton* openFolder = push(ctl::OpenFolder);
    QPushButton* chooseFolder = push(ctl::ChooseFolder);
    QPushButton* exit = push(ctl::Exit);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        panes_[i] = new QLabel(statusBar_);
        panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        panes_[i]->setMinimumWidth(StatusPanes[i].Width);
        if (StatusPanes[i].Stretch)
            statusBar_->addWidget(panes_[i], 1);
        else
            statusBar_->addPermanentWidget(panes_[i]);
    }

    auto button = [this](int id) { return static_cast<CBitmapButton*>(controls_[id]); };
    connect(button(ctl::Capture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnCapture);
    connect(button(ctl::BwCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnBlackWhiteCapture);
    connect(button(ctl::BarcodeCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnBarcodeCapture);
    connect(button(ctl::PdfCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnPdfCapture);
    connect(button(ctl::IdCardRecognition), &QToolButton::clicked, this, &CPellCapdeskDlg::OnIdCardRecognition);
    connect(button(ctl::Burst), &QToolButton::clicked, this, &CPellCapdeskDlg::OnBurst);
    connect(button(ctl::IdDocCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnTwoSidedCapture);
    cardWindow_ = new Dialog_CardCapture(texts_, this);
    connect(cardWindow_, &Dialog_CardCapture::Cancelled, this, &CPellCapdeskDlg::CancelTwoSided);
    connect(button(ctl::ZoomOut), &QToolButton::clicked, this, &CPellCapdeskDlg::OnZoomOut);
    connect(button(ctl::ZoomIn), &QToolButton::clicked, this, &CPellCapdeskDlg::OnZoomIn);
    connect(button(ctl::RotateCounterClockwise), &QToolButton::clicked, this, [this] { OnRotate(true); });
    connect(button(ctl::RotateClockwise), &QToolButton::clicked, this, [this] { OnRotate(false); });
    connect(button(ctl::PanelButton), &QToolButton::clicked, this, &CPellCapdeskDlg::OnTogglePanel);
    connect(slider_, &QSlider::actionTriggered, this, &CPellCapdeskDlg::OnSliderAction);
    connect(hScroll_, &QScrollBar::actionTriggered, this, &CPellCapdeskDlg::OnPanScroll);
    connect(vScroll_, &QScrollBar::actionTriggered, this, &CPellCapdeskDlg::OnTiltScroll);
    connect(openFolder, &QPushButton::clicked, this, &CPellCapdeskDlg::OnOpenCurrentFolder);
    connect(chooseFolder, &QPushButton::clicked, this, &CPellCapdeskDlg::OnChooseStorageFolder);
    connect(exit, &QPushButton::clicked, this, &CPellCapdeskDlg::OnExit);

    // The crop frame and the full-window view come with their own windows; until
    // those exist their buttons stay disabled.
    for (int id : {ctl::CropOff, ctl::CropOn, ctl::FullWindow})
        controls_[id]->setEnabled(false);
    if (!ctx_.SupportPDF)
        controls_[ctl::PdfCapture]->setEnabled(false);
}

void CPellCapdeskDlg::ApplyTexts()
{
    setWindowTitle(Q(ctx_.ApplicationTitle));
    for (const auto& [id, key] : kLabels)
        static_cast<QLabel*>(controls_[id])->setText(Q(texts_.Text(key)));
    controls_[ctl::Capture]->setToolTip(Q(texts_.Text("captureButton")));
    controls_[ctl::Burst]->setToolTip(Q(texts_.Text("shootButton")));
    static_cast<QPushButton*>(controls_[ctl::OpenFolder])->setText(Q(texts_.Text("OpenCurrentFolder")));
    static_cast<QPushButton*>(controls_[ctl::ChooseFolder])->setText(Q(texts_.Text("storagePath")));
    static_cast<QPushButton*>(controls_[ctl::Exit])->setText(Q(texts_.Text("exitButton")));
    panes_[0]->setText(Q(texts_.Text("videoTypeState")));
    panes_[1]->setText(Q(texts_.Text("rsState")));
    panes_[2]->setText(Q(texts_.Text("showSizeState")));
    panes_[3]->setText(QStringLiteral("X:Y:"));
    panes_[4]->setText(QStringLiteral("SIZE:"));
}

void CPellCapdeskDlg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void CPellCapdeskDlg::ApplyLayout()
{
    if (!tab_)
        return;  // no layout before the controls exist
    WriteLog("OnSizeStart");
    const CMainLayout layout = CMainLayout::Compute(width(), height(), panelShown_);
    for (const ControlPlace& place : layout.Places()) {
        QWidget* w = place.Id == ctl::SettingsTab ? tab_ : Control(place.Id);
        if (w)
            w->setGeometry(place.Rect.X, place.Rect.Y, place.Rect.W, place.Rect.H);
    }
    tab_->setVisible(panelShown_);
    // The exit button lies over the list's lower edge: the list keeps its last
    // entries above it.
    const WidgetRect list = layout.At(ctl::FileList), exit = layout.At(ctl::Exit);
    fileList_->SetBottomMargin(std::max(0, list.Bottom() - exit.Y));
    controls_[ctl::Exit]->raise();
    const int barHeight = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, height() - barHeight, width(), barHeight);
    statusBar_->raise();
    UpdateDisplayScale();
    update();
    WriteLog("OnSizeEnd");
}

bool CPellCapdeskDlg::CaptureSize(int& width, int& height) const
{
    if (!video_)
        return false;
    const std::vector<std::string> names = video_->GetResolutionNames();
    const int index = video_->GetCurResolutionIndex();
    return index >= 0 && index < int(names.size()) && ParseResolution(names[size_t(index)], width, height);
}

void CPellCapdeskDlg::UpdateDisplayScale()
{
    int captureWidth = 0, captureHeight = 0;
    if (!CaptureSize(captureWidth, captureHeight))
        return;
    const IntRect picture = preview_->GetPictureRect();
    const int percent = DisplayScalePercent(picture.Width(), picture.Height(), ctx_.RotateMode, captureWidth);
    panes_[2]->setText(Q(LabelledPane(texts_.Text("showSizeState"), std::to_string(percent) + " %")));
    RecomputeCropRects();
}

void CPellCapdeskDlg::RecomputeCropRects()
{
    UpdateCropRects();
    // The tracker's worker never reads the crop frame itself; it gets each new one.
    if (tracker_)
        tracker_->SetEffectArea(TrackerEffectArea(ctx_));
}

void CPellCapdeskDlg::UpdateCropRects()
{
    if (!ctx_.CROPAREA || !video_)
        return;
    IntSize frame, capture;
    video_->GetPreviewSize(frame.Width, frame.Height);
    if (!CaptureSize(capture.Width, capture.Height))
        return;
    const auto rects =
        ComputeCropRects(ctx_.CropAreaRect, preview_->GetPictureRect(), frame, capture, ctx_.RotateMode);
    if (!rects)
        return;
    ctx_.CropFrameRect = rects->FrameRect;
    ctx_.CropRect = rects->CropRect;
    if (ctx_.SupportActvieAE > 0)
        video_->SetExposureWindow(ctx_.CropRect.Left, ctx_.CropRect.Top, ctx_.CropRect.Right, ctx_.CropRect.Bottom);
}

void CPellCapdeskDlg::OnTogglePanel()
{
    panelShown_ = !panelShown_;
    if (!panelShown_)
        settings_->General()->RefillFileAndColourTypes();
    static_cast<CBitmapButton*>(controls_[ctl::PanelButton])
        ->SetPictures(Q(ctx_.ProgramFolder + (panelShown_ ? "icons/panelhide.svg" : "icons/panelshow.svg")));
    ApplyLayout();
}

void CPellCapdeskDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* about = menu.addAction(QStringLiteral("关于 Capdesk(&A)..."));
    if (menu.exec(event->globalPos()) == about)
        OnAbout();
}

void CPellCapdeskDlg::OnAbout()
{
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("关于 Capdesk"));
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    box.setText(QString::fromUtf8(VersionText));
    box.exec();
}

void CPellCapdeskDlg::closeEvent(QCloseEvent* event)
{
    // The exit button and the close box end the same way: the engine stops first.
    if (!exiting_) {
        exiting_ = true;
        if (video_)
            video_->CloseCapture();  // its stop event stops the tracker
        if (tracker_)
            tracker_->StopTracking();  // also without an engine
        if (callerLink_)
            callerLink_->EndCapture();
    }
    event->accept();
}

void CPellCapdeskDlg::StartCallerLink()
{
    CallerWindowHooks hooks;
    hooks.HasEngine = [this] { return video_ != nullptr; };
    hooks.HasPreviewFrame = [this] {
        int w = 0, h = 0, bytes = 0;
        return video_ && video_->GetLastFrame(w, h, bytes) != nullptr;
    };
    hooks.Capture = [this] { OnCapture(); };
    hooks.Close = [this] { OnExit(); };
    hooks.CaptureButton = controls_[ctl::Capture];
    hooks.BurstButton = controls_[ctl::Burst];
    callerLink_ = std::make_unique<CCallerLink>(ctx_, *this, std::move(hooks));
    callerLink_->SetTwainViewWindow();
}

bool CPellCapdeskDlg::HiddenForCaller() const
{
    return callerLink_ && callerLink_->WindowHidden();
}

void CPellCapdeskDlg::OnExit()
{
    close();
}

void CPellCapdeskDlg::ShowMessage(const QString& text, const QString& title)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("message"));
    box->open();
    emit MessageShown(text);
}

void CPellCapdeskDlg::OnGui(std::function<void()> f)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

}  // namespace pell
