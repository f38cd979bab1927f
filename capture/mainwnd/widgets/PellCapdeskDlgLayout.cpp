// The main window's controls and their layout: every control created with its id,
// the layout of the current window size, and the settings panel shown or hidden.

#include "capture/mainwnd/widgets/PellCapdeskDlg.h"

#include "capture/app/AppContext.h"
#include "capture/app/Log.h"
#include "capture/dialogs/fullwindow/Dialog_FullWindow.h"
#include "capture/dialogs/idcard/Dialog_CardCapture.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/caller/widgets/CallerLink.h"
#include "capture/files/FileListModel.h"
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
#include "capture/mainwnd/widgets/CameraTwoLink.h"
#include "capture/dialogs/cameratwo/widgets/Dialog_CameraTwo.h"
#include "capture/preview/widgets/AdjustSkewRect.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/preview/widgets/RectTrackerEx.h"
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
// Builds the main window's widgets, connects them to its commands and places them for the current
// size. CreateControls runs once and enters most widgets in controls_ under their ids, which is
// how the layout and the other methods find them again. ApplyLayout then takes a computed set of
// places and moves the widgets there, on each resize and each time OnTogglePanel flips
// panelShown_. The existence of tab_ tells ApplyLayout that there is something to place.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Control ids with their icon names, in the order they are created.
struct PictureButton {
    int id;
    // The bare name of the picture; CreateControls adds the folder and the ending, so "bw" becomes
    // icons/bw.svg under the program folder.
    const char* icon;
};
// Each entry here becomes a CBitmapButton, and the casts from controls_ rely on that. An id that
// is cast without being listed here would be treated as the wrong type.
constexpr PictureButton kPictureButtons[] = {
    {ctl::Capture, "capture"},
    {ctl::BwCapture, "bw"},
    {ctl::BarcodeCapture, "barcode"},
    {ctl::IdCardRecognition, "idcard"},
    {ctl::PdfCapture, "pdf"},
    {ctl::Burst, "burst"},
    {ctl::IdDocCapture, "iddoc"},
    {ctl::CropOff, "cropoff"},
    {ctl::CropOn, "cropon"},
    {ctl::RotateCounterClockwise, "rotateccw"},
    {ctl::RotateClockwise, "rotatecw"},
    {ctl::ZoomOut, "zoomout"},
    {ctl::ZoomIn, "zoomin"},
    {ctl::FullWindow, "fullwindow"},
    {ctl::PanelButton, "panelshow"},
};

// Stores the id twice: as the object name in decimal text, for lookups and style sheets, and as a
// number in a property, which spares readers the parsing.
void Tag(QWidget* w, int id)
{
    w->setObjectName(QString::number(id));
    w->setProperty("controlId", id);
}

}  // namespace

// Has to run to its end before the event loop delivers a resize, because ApplyLayout takes tab_,
// made first, as the sign that all the other widgets exist too.
void CPellCapdeskDlg::CreateControls()
{
    // Settings panel: the general and advanced pages, then the second camera's.
    tab_ = new QTabWidget(this);
    Tag(tab_, ctl::SettingsTab);
    // The panel is built with tab_ as its parent and detached right after. If the parent stayed,
    // both tab_ and the unique_ptr would delete it.
    settings_ = std::make_unique<CSettingsPanel>(ctx_, texts_, parts_.Watermark, tab_);
    settings_->setParent(nullptr);  // owned here, deleted before the engine
    connect(settings_->General(), &CTable_General::ZoomLockRequested, this, &CPellCapdeskDlg::LockZoom);
    // Both settings pages ask for a snap through the same slot as the Enter key, so their captures
    // pass the same busy check.
    connect(settings_->General(), &CTable_General::SnapRequested, this, &CPellCapdeskDlg::OnEnterKey);
    connect(settings_->Advance(), &CTable_Advance::SnapRequested, this, &CPellCapdeskDlg::OnEnterKey);
    // Hands over a function instead of the pointer itself, so the camera is looked up at the time
    // of use and a video_ that is set or replaced later is still found.
    ConnectCameraDialogs(*settings_, this, [this] { return video_.get(); }, ctx_, texts_, parts_.Watermark);
    // Adds an empty page with a title. It stands in for the second camera's page below when that
    // one could not be made, so the tab is present either way.
    auto page = [this](int dialogId, const char* key) {
        auto* w = new QWidget;
        w->setObjectName(QString::number(dialogId));
        tab_->addTab(w, Q(texts_.Text(key)));
    };
    if (ctx_.SupportCameraTwo) {
        cameraTwo_ = AddCameraTwoPage(*tab_, ctx_, texts_, parts_.MakeSecondVideo, this);
        if (!cameraTwo_)
            page(170, "cameraTwoTable");
    }
    // Stays hidden until ApplyLayout shows it according to panelShown_.
    tab_->hide();

    preview_ = new CPreview(ctx_.RotateMode, this);
    // Made after the preview because it is given the preview's pointer.
    videoPanel_ = new CDialog_VideoControl(nullptr, ctx_, texts_, preview_);
    Tag(preview_, ctl::Preview);
    // Sends the preview's events through eventFilter first, which is where panning, the pointer
    // pane and the double click are handled.
    preview_->installEventFilter(this);
    controls_[ctl::Preview] = preview_;

    fileList_ = new CFileList(ctx_, texts_, this);
    Tag(fileList_, ctl::FileList);
    controls_[ctl::FileList] = fileList_;
    connect(fileList_, &CFileList::NameRuleRequested, this, &CPellCapdeskDlg::OnNameRule);
    connect(fileList_, &CFileList::StorageFolderRequested, this, &CPellCapdeskDlg::OnChooseStorageFolder);
    // Fills the last status pane for the clicked file. An empty path gives an empty description
    // and counts as not signed; without an image control the pane keeps its old text.
    connect(fileList_, &CFileList::FileClicked, this, [this](const QString& path) {
        if (!image_)
            return;
        const std::string p = path.toStdString();
        const std::string description = p.empty() ? std::string() : image_->GetImageInfo(p);
        // The order of the tests keeps CheckFile from being called for an empty path, for a PDF or
        // without a signing object. In each of these cases the file is shown as not signed.
        const bool signedOk = !p.empty() && !HasPdfExtension(p) && signing_ && signing_->CheckFile(p);
        panes_[4]->setText(Q(FileInfoPane(p, description, signedOk)));
    });

    // The parts are joined without a separator, so ProgramFolder has to end with one: "/opt/app/"
    // gives "/opt/app/icons/".
    const QString icons = Q(ctx_.ProgramFolder + "icons/");
    for (const PictureButton& b : kPictureButtons) {
        auto* button = new CBitmapButton(this);
        Tag(button, b.id);
        button->SetPictures(icons + b.icon + ".svg");
        controls_[b.id] = button;
    }
    // The captions include the stamp's, which is hidden again below; it is created all the same so
    // that a lookup by its id finds a widget.
    for (int id : {ctl::CaptureLabel, ctl::BwLabel, ctl::BarcodeLabel, ctl::IdCardLabel, ctl::PdfLabel,
                   ctl::StampLabel, ctl::BurstLabel, ctl::IdDocLabel}) {
        auto* label = new QLabel(this);
        Tag(label, id);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        controls_[id] = label;
    }
    // The stamp capture is offered by no command: button and label stay hidden.
    auto* stamp = new QPushButton(this);
    Tag(stamp, ctl::StampCapture);
    stamp->hide();
    controls_[ctl::StampCapture] = stamp;
    controls_[ctl::StampLabel]->hide();
    auto* group = new QGroupBox(this);
    Tag(group, ctl::HiddenGroup);
    group->hide();

    slider_ = new QSlider(Qt::Horizontal, this);
    Tag(slider_, ctl::ZoomSlider);
    // A click beside the handle moves by one page step, which OnSliderAction treats as one zoom
    // step. The single step of 0 leaves the arrow keys without effect.
    slider_->setPageStep(1);
    slider_->setSingleStep(0);
    controls_[ctl::ZoomSlider] = slider_;
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    Tag(hScroll_, ctl::HScroll);
    Tag(vScroll_, ctl::VScroll);
    controls_[ctl::HScroll] = hScroll_;
    controls_[ctl::VScroll] = vScroll_;
    // The bars pan and tilt a zoomed camera, so they stay hidden until SyncZoomControls or SetZoom
    // finds its zoom above the minimum.
    ShowScrollBars(false);

    // Makes a plain text button and enters it in controls_. It takes focus by the Tab key only, so
    // a click leaves the focus where it was, for example in the file list.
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
    // The index is the pane's meaning elsewhere: pane 3 shows the pointer position and pane 4 the
    // clicked file. StatusPanes needs an entry for each of the five.
    for (int i = 0; i < 5; ++i) {
        panes_[i] = new QLabel(statusBar_);
        panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        // A pane takes what its text needs, up to its own width; the first one
        // stretches. So no text is cut while the window has room for all of them.
        panes_[i]->setMinimumWidth(StatusPanes[i].Stretch ? StatusPanes[i].Width : 0);
        if (!StatusPanes[i].Stretch)
            panes_[i]->setMaximumWidth(StatusPanes[i].Width);
        // Permanent widgets sit at the right end of a QStatusBar and are not covered by temporary
        // messages; the stretching pane takes the space that is left.
        if (StatusPanes[i].Stretch)
            statusBar_->addWidget(panes_[i], 1);
        else
            statusBar_->addPermanentWidget(panes_[i]);
    }

    // The cast is unchecked, so this may be used only with ids from kPictureButtons. The text
    // buttons keep their own pointers for that reason.
    auto button = [this](int id) { return static_cast<CBitmapButton*>(controls_[id]); };
    connect(button(ctl::Capture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnCapture);
    connect(button(ctl::BwCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnBlackWhiteCapture);
    connect(button(ctl::BarcodeCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnBarcodeCapture);
    connect(button(ctl::PdfCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnPdfCapture);
    connect(button(ctl::IdCardRecognition), &QToolButton::clicked, this, &CPellCapdeskDlg::OnIdCardRecognition);
    connect(button(ctl::Burst), &QToolButton::clicked, this, &CPellCapdeskDlg::OnBurst);
    connect(button(ctl::IdDocCapture), &QToolButton::clicked, this, &CPellCapdeskDlg::OnTwoSidedCapture);
    // Made here once and reused for every pair: it is shown and hidden, not created anew. Its
    // Cancelled signal gives up the pair just as Escape does.
    cardWindow_ = new Dialog_CardCapture(texts_, this);
    connect(cardWindow_, &Dialog_CardCapture::Cancelled, this, &CPellCapdeskDlg::CancelTwoSided);
    connect(button(ctl::ZoomOut), &QToolButton::clicked, this, &CPellCapdeskDlg::OnZoomOut);
    connect(button(ctl::ZoomIn), &QToolButton::clicked, this, &CPellCapdeskDlg::OnZoomIn);
    connect(button(ctl::RotateCounterClockwise), &QToolButton::clicked, this, [this] { OnRotate(true); });
    connect(button(ctl::RotateClockwise), &QToolButton::clicked, this, [this] { OnRotate(false); });
    connect(button(ctl::PanelButton), &QToolButton::clicked, this, &CPellCapdeskDlg::OnTogglePanel);
    // actionTriggered comes from user actions, not from setValue. So when the code sets a slider
    // or bar to the camera's value, no new command goes back to the camera.
    connect(slider_, &QSlider::actionTriggered, this, &CPellCapdeskDlg::OnSliderAction);
    connect(hScroll_, &QScrollBar::actionTriggered, this, &CPellCapdeskDlg::OnPanScroll);
    connect(vScroll_, &QScrollBar::actionTriggered, this, &CPellCapdeskDlg::OnTiltScroll);
    connect(openFolder, &QPushButton::clicked, this, &CPellCapdeskDlg::OnOpenCurrentFolder);
    connect(chooseFolder, &QPushButton::clicked, this, &CPellCapdeskDlg::OnChooseStorageFolder);
    connect(exit, &QPushButton::clicked, this, &CPellCapdeskDlg::OnExit);

    connect(button(ctl::CropOn), &QToolButton::clicked, this, &CPellCapdeskDlg::OnCropOn);
    connect(button(ctl::CropOff), &QToolButton::clicked, this, &CPellCapdeskDlg::OnCropOff);

    connect(button(ctl::FullWindow), &QToolButton::clicked, this, &CPellCapdeskDlg::OnFullWindow);
    // SetCaptureButtonsEnabled keeps to the same rule later, so the button does not come back
    // after a capture.
    if (!ctx_.SupportPDF)
        controls_[ctl::PdfCapture]->setEnabled(false);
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
    // The places depend only on the window size and panelShown_, so running this again without a
    // change moves nothing.
    const CMainLayout layout = CMainLayout::Compute(width(), height(), panelShown_);
    for (const ControlPlace& place : layout.Places()) {
        // The tab is not in controls_ and is therefore taken from its own member. A place whose id
        // has no widget is skipped.
        QWidget* w = place.Id == ctl::SettingsTab ? tab_ : Control(place.Id);
        if (w)
            w->setGeometry(place.Rect.X, place.Rect.Y, place.Rect.W, place.Rect.H);
    }
    tab_->setVisible(panelShown_);
    // The exit button lies over the list's lower edge: the list keeps its last
    // entries above it.
    const WidgetRect list = layout.At(ctl::FileList), exit = layout.At(ctl::Exit);
    // The margin is the part of the list that lies below the button's top. With the list ending at
    // 700 and the button starting at 660 it is 40; a button wholly below the list gives a negative
    // difference, which becomes 0.
    fileList_->SetBottomMargin(std::max(0, list.Bottom() - exit.Y));
    // The list and the button overlap, so the button has to be on top to be seen and clicked.
    controls_[ctl::Exit]->raise();
    // Fonts change only with the size: refitting on every layout would feed the
    // event loop font changes of its own.
    if (size() != captionsFittedFor_) {
        // Noted before the fitting starts, so a layout that the font changes set off finds the
        // size already handled and does not fit again.
        captionsFittedFor_ = size();
        FitCaptions();
    }
    const int barHeight = statusBar_->sizeHint().height();
    // The bar is placed by hand across the full width at the bottom, as the window has no Qt
    // layout to do it, and raised above whatever reaches down there.
    statusBar_->setGeometry(0, height() - barHeight, width(), barHeight);
    statusBar_->raise();
    // Comes after the widgets are placed because the preview may have a new size by now.
    UpdateDisplayScale();
    update();
    WriteLog("OnSizeEnd");
}

// The flag is flipped first, since the icon and the layout both follow its new value. The type
// lists are refilled only when the panel closes.
void CPellCapdeskDlg::OnTogglePanel()
{
    panelShown_ = !panelShown_;
    if (!panelShown_)
        settings_->General()->RefillFileAndColourTypes();
    // The icon shows what the next press will do: "panelhide" while the panel is open and
    // "panelshow" while it is closed.
    static_cast<CBitmapButton*>(controls_[ctl::PanelButton])
        ->SetPictures(Q(ctx_.ProgramFolder + (panelShown_ ? "icons/panelhide.svg" : "icons/panelshow.svg")));
    ApplyLayout();
}

}  // namespace pell
