// The main window's capture commands and what follows each still frame: the
// hand-over to the image control, the saved file, the end of the capture.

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
// Turns capture commands into snaps on worker threads and follows each still frame until its file
// is saved or the capture is given up. A command takes the busy flag in capture_ on its worker
// before it snaps; the frame then comes in at OnStillFrame, goes to the image control and leads on
// to OnFileSaved and OnCaptureDone, where the flag and the overridden settings are released.
// Two-sided captures take a path of their own: twoSided_ expects a frame, and OnTwoSidedStill
// keeps the front or saves the composed page. Frames are handled off the GUI thread, so widget
// changes made there go through OnGui.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

// --- Commands ---

void CPellCapdeskDlg::StartWorker(CaptureCommand command)
{
    // An early way out only: the flag is not taken here, so two quick presses can both pass.
    // BeginCapture on the worker decides between them.
    if (!video_ || !image_ || capture_.IsBusy())
        return;
    // Prepare gets the image control's current type lists and gives the overrides for this
    // command. An empty result means there is nothing to snap, and the command ends without a
    // worker.
    const auto overrides =
        capture_.Prepare(command, image_->GetFileTypes(), image_->GetColorTypes(), texts_.Text("bwString"));
    if (overrides)
        StartGuardedSnap(*overrides, CaptureKind::None);
}

// The common route of the single-picture commands. Without overrides the capture runs with the
// settings as they stand; a kind of None leaves the kind alone that Prepare may have set.
void CPellCapdeskDlg::StartGuardedSnap(std::optional<CaptureOverrides> overrides, CaptureKind kind)
{
    if (!video_ || capture_.IsBusy())
        return;
    // The snap runs off the GUI thread because the engine may process and save the
    // picture on the calling thread. Only the worker that takes the busy flag snaps;
    // the still event that every snap ends in clears it again.
    workers_.Start([this, overrides, kind] {
        // A worker that finds the flag taken leaves before it touches anything, so a refused
        // command cannot change the kind of the running capture or disable the exit button.
        if (!(overrides ? capture_.BeginCapture(*overrides) : capture_.BeginCapture()))
            return;
        if (kind != CaptureKind::None)
            capture_.SetKind(kind);
        // Exit stays disabled while the capture runs. OnCaptureDone or EndStillWithoutCapture
        // enables it again, so each way out of a capture has to reach one of them.
        OnGui([this] { controls_[ctl::Exit]->setEnabled(false); });
        // A snap that throws sends no still event: the capture ends here instead.
        std::string failure;
        if (!CatchAll([this] { video_->Snap(); }, &failure)) {
            WriteLog("Snap failed: " + failure);
            EndStillWithoutCapture("errNoImageSrc");
        }
    });
}

void CPellCapdeskDlg::OnCapture()
{
    StartWorker(CaptureCommand::Normal);
}

void CPellCapdeskDlg::OnBlackWhiteCapture()
{
    StartWorker(CaptureCommand::BlackWhite);
}

void CPellCapdeskDlg::OnBarcodeCapture()
{
    StartWorker(CaptureCommand::Barcode);
}

void CPellCapdeskDlg::OnPdfCapture()
{
    StartWorker(CaptureCommand::Pdf);
}

void CPellCapdeskDlg::OnIdCardRecognition()
{
    // Goes past Prepare, as no setting is overridden. The kind is set only once the busy flag is
    // held.
    StartGuardedSnap(std::nullopt, CaptureKind::IdCardRecognition);
}

// Runs the burst dialog modally. A colour index below zero, which Qt gives for an empty combo box,
// leaves the image control's colour as it was.
void CPellCapdeskDlg::OnBurst()
{
    if (!video_)
        return;
    // The colour chosen on the general page holds for the whole run.
    if (settings_ && image_)
        if (auto* colour = qobject_cast<QComboBox*>(settings_->General()->Control(gen::ColourCombo));
            colour && colour->currentIndex() >= 0)
            image_->SetColorTypeIndex(colour->currentIndex());
    CDialog_Shot dialog(ctx_, texts_, this);
    dialog.SetPosition(preview_->mapToGlobal(QPoint(0, 0)));
    // The dialog borrows these pointers while the window keeps ownership. It lives on the stack
    // and is gone before the window's parts can be released.
    dialog.SetParts(video_.get(), image_.get(), tracker_.get());
    // Marks the run for code that reads the context, so it has to be set before exec and cleared
    // once exec has returned.
    ctx_.PdfCollect = 1;
    dialog.exec();
    ctx_.PdfCollect = 0;
}

// Asks for one side per press: the first press begins a pair with the front, the next takes the
// back. The pair is kept in twoSided_ and does not use the busy flag of the ordinary captures.
void CPellCapdeskDlg::OnTwoSidedCapture()
{
    if (!video_ || !image_)
        return;
    // Has to come before the worker starts: OnStillFrame asks twoSided_ whether the arriving frame
    // belongs to a pair, and the frame may arrive before this method returns.
    const CardSide side = twoSided_.Press();
    const IntRect picture = preview_->GetPictureRect();
    // The picture rectangle counts from the preview's corner, so the preview's own position is
    // added. With the preview at (10, 60) and a picture with Right 600 and Top 20, the card
    // window's top right corner goes to (610, 80).
    cardWindow_->PlaceTopRightAt(preview_->geometry().topLeft() + QPoint(picture.Right, picture.Top));
    if (side == CardSide::Front) {
        cardWindow_->Begin();
        for (int id : {ctl::PdfCapture, ctl::BwCapture, ctl::BarcodeCapture, ctl::Capture, ctl::Burst,
                       ctl::IdCardRecognition})
            controls_[id]->setEnabled(false);
    } else {
        preview_->SetHint(true, 1);
    }
    cardWindow_->show();
    cardWindow_->raise();
    // Disabled for either side until its frame is dealt with, so a second press cannot ask for
    // another side in between.
    controls_[ctl::IdDocCapture]->setEnabled(false);
    workers_.Start([this] {
        int snapped = 0;
        std::string failure;
        // snapped stays 0 when Snap throws, so an exception and a result other than 1 take the
        // same way below.
        if (!CatchAll([&] { snapped = video_->Snap(); }, &failure))
            WriteLog("Snap failed: " + failure);
        if (snapped == 1)
            return;
        // No still frame follows: the side may be asked for again.
        if (twoSided_.TakeExpectedFrame())
            twoSided_.SideFailed();
        OnGui([this] { controls_[ctl::IdDocCapture]->setEnabled(true); });
    });
}

// The pair is given up before the controls change, so a side still being processed finds no active
// pair when OnTwoSidedStill asks.
void CPellCapdeskDlg::CancelTwoSided()
{
    twoSided_.Cancel();
    EndTwoSided();
}

void CPellCapdeskDlg::EndTwoSided()
{
    cardWindow_->hide();
    preview_->SetHint(false, 0);
    SetCaptureButtonsEnabled(true);
    controls_[ctl::IdDocCapture]->setEnabled(true);
}

// Called from OnStillFrame once the frame is in the image control. It reads the processed picture
// back and passes it to twoSided_, which answers with nothing after a front and with the composed
// page after a back.
void CPellCapdeskDlg::OnTwoSidedStill()
{
    CPicture side;
    if (image_->ProcessImage()) {
        int width = 0, height = 0, bpp = 0, rowBytes = 0;
        if (const uint8_t* pixels = image_->GetImage(&width, &height, &bpp, &rowBytes))
            side.CreateFromArray(pixels, width, height, bpp, rowBytes);
    }
    // A failed ProcessImage and a missing pixel buffer both leave the picture invalid and end
    // here. The pair is told of the failure and the button comes back for another try.
    if (!side.IsValid()) {
        twoSided_.SideFailed();
        OnGui([this] { controls_[ctl::IdDocCapture]->setEnabled(true); });
        return;
    }
    std::optional<CPicture> composed = twoSided_.OnSide(side);
    if (!composed) {
        // The front is kept (or the pair was given up meanwhile): nothing is written.
        const bool front = twoSided_.Active();
        OnGui([this, front, side = std::move(side)] {
            if (front) {
                cardWindow_->ShowFront(side);
                preview_->SetHint(true, 0);
            }
            controls_[ctl::IdDocCapture]->setEnabled(true);
        });
        return;
    }
    // The composed page replaces the working image before it is saved. If it is invalid or
    // SetImage refuses it, nothing is saved, yet the pair still ends below.
    if (composed->IsValid() &&
        image_->SetImage(composed->GetBits(), composed->GetWidth(), composed->GetHeight(), composed->GetBpp(), 0))
        image_->SaveImage(std::string());
    OnGui([this] { EndTwoSided(); });
}

void CPellCapdeskDlg::OnEnterKey()
{
    StartGuardedSnap(std::nullopt, CaptureKind::None);
}

void CPellCapdeskDlg::OnOpenCurrentFolder()
{
    OpenWithDefaultApplication(ctx_.FilePath);
}

void CPellCapdeskDlg::OnChooseStorageFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), Q(ctx_.FilePath));
    // A cancelled folder dialog gives an empty string, which ApplyStorageFolder turns away, so the
    // folder and the list stay as they are.
    ApplyStorageFolder(chosen.toStdString());
}

// Returns 1 when the folder changed and 0 when it is empty or the same as now. Only a real change
// clears the file list, so choosing the current folder again keeps its entries.
int CPellCapdeskDlg::ApplyStorageFolder(const std::string& folder)
{
    if (folder.empty() || folder == ctx_.FilePath)
        return 0;
    ctx_.FilePath = folder;
    fileList_->ClearList();
    return 1;
}

void CPellCapdeskDlg::OnNameRule()
{
    CDialog_NameRule dialog(ctx_, texts_, this);
    dialog.exec();
}

// --- Events ---

void CPellCapdeskDlg::OnStillFrame(void* param)
{
    const auto* still = static_cast<const StillFrame*>(param);
    // The first missing part chooses the message. The null checks have to come before the
    // hand-over, which dereferences both video_ and image_.
    const char* error = !video_ ? "errNoVideo" : !image_ ? "errNoImageLib" : (!still || !still->pixels) ? "errNoImageSrc"
                                                                                                        : nullptr;
    if (error) {
        EndStillWithoutCapture(error);
        return;
    }
    // Kept outside the guarded block because the expectation can be taken only once. If the
    // processing throws afterwards, this flag is what still tells EndStillWithoutCapture that the
    // frame belonged to a pair.
    bool twoSided = false;
    std::string failure;
    const bool handled = CatchAll(
        [&] {
            HandOverStillFrame(*video_, *image_, still);
            // The crop the GUI thread computed last; only this thread writes CropRect.
            {
                std::lock_guard lock(captureCropMutex_);
                ctx_.CropRect = captureCrop_;
            }
            twoSided = twoSided_.TakeExpectedFrame();
            if (twoSided)
                OnTwoSidedStill();
            else
                OnGui([this] { SetCaptureButtonsEnabled(true); });
        },
        &failure);
    if (!handled) {
        WriteLog("Still frame failed: " + failure);
        EndStillWithoutCapture("errNoImageSrc", twoSided);
        return;
    }
    // An ordinary frame is processed and saved from here. A two-sided one must not be, as
    // OnTwoSidedStill has already kept or saved it.
    if (!twoSided)
        image_->Capture(std::string());
}

// Ends a capture whose frame was missing or failed. textKey is used later on the GUI thread, so it
// has to outlive this call; the callers here pass string literals.
void CPellCapdeskDlg::EndStillWithoutCapture(const char* textKey, bool twoSidedFrame)
{
    // No 20005 follows a frame that never reached the image control: the capture
    // ends here, so later captures are not refused and the overridden settings
    // come back.
    capture_.RestoreSettings();
    capture_.OnCaptureDone(nullptr, std::string());
    // The expectation may still be open, when the failure came before it was taken, or be taken
    // already, which the parameter reports. Either way the side counts as failed.
    if (twoSided_.TakeExpectedFrame() || twoSidedFrame)
        twoSided_.SideFailed();
    OnGui([this, textKey, twoSidedFrame] {
        ShowMessage(Q(texts_.Text(textKey)), Q(texts_.Text("errorTitle")));
        controls_[ctl::Exit]->setEnabled(true);
        if (twoSidedFrame)
            controls_[ctl::IdDocCapture]->setEnabled(true);  // the side may be asked for again
    });
}

// Needs image_ to be set. An index outside the list gives an empty text: with two types, index 1
// gives the second and index 2 or -1 gives nothing.
std::string CPellCapdeskDlg::FileTypeText() const
{
    const std::vector<std::string> types = image_->GetFileTypes();
    const int index = image_->GetFileTypeIndex();
    return index >= 0 && index < int(types.size()) ? types[size_t(index)] : std::string();
}

// Carries out what capture_ decides for a saved file. The order counts: signing is tried before
// the file is listed and reported to the caller, and the settings are restored last.
void CPellCapdeskDlg::OnFileSaved(const std::string& path, const int* secondCameraFlag)
{
    const SavedFileActions a = capture_.OnFileSaved(path, FileTypeText(), secondCameraFlag);
    // A file that is not to be listed gets none of the steps below, the restoring of the settings
    // included.
    if (!a.AddToList)
        return;
    if (a.Sign && signing_)
        signing_->SignFile(path);  // a failed signing is not reported; the status pane shows it
    fileList_->AddFile(path);
    if (callerLink_)
        callerLink_->ReportFile(path);
    // When the card tool starts, it takes over the removal of the follow-up JPEG, as it still has
    // to read it. Otherwise the JPEG can go at once.
    if (a.StartCardTool)
        StartCardTool(a.FollowUpPath, a.RemoveFollowUp);
    else if (a.RemoveFollowUp)
        RemovePageJpeg(a.FollowUpPath);
    if (a.ShowBarcodes) {
        // Decoded here, while the working image is the one just saved.
        int width = 0, height = 0, bpp = 0, rowBytes = 0;
        const uint8_t* pixels = image_->GetImage(&width, &height, &bpp, &rowBytes);
        std::vector<std::string> texts;
        if (pixels)
            texts = image_->DecodeBarcodes(pixels, width, height, bpp);
        // The lambda is mutable so that the texts can be moved on into the dialog. Without pixels
        // the dialog opens with an empty list.
        OnGui([this, texts = std::move(texts)]() mutable { ShowBarcodes(std::move(texts)); });
    }
    capture_.RestoreSettings();
}

void CPellCapdeskDlg::StartCardTool(const std::string& picture, bool removeAfterwards)
{
    // The JPEG behind a PDF stays until the tool has ended, then goes.
    std::function<void(int)> onExit;
    // The path is captured by value because the callback runs long after this call has returned.
    if (removeAfterwards)
        onExit = [picture](int) { RemovePageJpeg(picture); };
    // A negative result means the program did not start, so there is no exit to wait for and the
    // JPEG is removed here.
    if (StartProgram(ctx_.CradixPath, {picture}, onExit) < 0 && removeAfterwards)
        RemovePageJpeg(picture);
}

void CPellCapdeskDlg::ShowBarcodes(std::vector<std::string> texts)
{
    // open() returns at once, so the dialog cannot live on the stack; the delete-on-close
    // attribute frees it.
    auto* dialog = new CDialogBarcode(this);
    dialog->setWindowTitle(Q(texts_.Text("barcodeDialog")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->SetResults(std::move(texts));
    dialog->open();
}

// Closes the capture in capture_ and then shows the failure, if there is one. A null path is
// passed on as null, and when both sources of a message are empty only the exit button changes.
void CPellCapdeskDlg::OnCaptureDone(const std::string* failedPath)
{
    std::string message =
        capture_.OnCaptureDone(failedPath ? failedPath->c_str() : nullptr, texts_.Text("errSaveImage"));
    // A page that could not be made at all says why.
    if (message.empty() && image_)
        message = image_->GetLastFailure();
    OnGui([this, message] {
        if (!message.empty())
            ShowMessage(Q(message));
        controls_[ctl::Exit]->setEnabled(true);
    });
}

void CPellCapdeskDlg::SetCaptureButtonsEnabled(bool enabled)
{
    for (int id : {ctl::Capture, ctl::BwCapture, ctl::BarcodeCapture, ctl::IdCardRecognition, ctl::Burst,
                   ctl::IdDocCapture})
        controls_[id]->setEnabled(enabled);
    // PDF also depends on the context: without SupportPDF the button stays disabled even when all
    // the others are enabled.
    controls_[ctl::PdfCapture]->setEnabled(enabled && ctx_.SupportPDF);
}

}  // namespace pell
