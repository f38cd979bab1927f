#include "capture/dialogs/burst/Dialog_Shot.h"

#include "capture/app/AppContext.h"
#include "capture/app/Log.h"
#include "capture/burst/CollectedPages.h"
#include "capture/image/IImageControl.h"
#include "capture/image/tracker/AreaDetectResult.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/IVideo.h"
#include "platform/fault/CatchAll.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace pell {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The id becomes the object name and the caption only the accessible name, so a control that
// should show its caption needs setText as well.
template <class W>
W* Control(QWidget* parent, int id, const QString& caption, QRect geometry)
{
    auto* w = new W(parent);
    w->setObjectName(QString::number(id));
    w->setAccessibleName(caption);
    w->setGeometry(geometry);
    return w;
}

}  // namespace

CDialog_Shot::CDialog_Shot(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ctx_(ctx), texts_(texts)
{
    setObjectName(QStringLiteral("136"));
    setWindowTitle(Q(texts.Text("shootDialog")));
    setModal(true);

    // The top row is the window; the rest of the controls lie below it, outside.
    stability_ = Control<QProgressBar>(this, 1046, Q(texts.Text("stableStatic")), QRect(4, 5, 50, 20));
    // The range ends at kBurstStableCount, so a step's progress can be set on the bar without
    // scaling.
    stability_->setRange(0, kBurstStableCount);
    stability_->setValue(0);
    stability_->setTextVisible(false);
    status_ = Control<QLabel>(this, 1047, Q(texts.Text("detectPaperString")), QRect(58, 5, 160, 20));
    taken_ = Control<QLabel>(this, 1042, Q(texts.Text("captureNumStatic")), QRect(222, 5, 130, 20));
    close_ = Control<QPushButton>(this, 2, Q(texts.Text("closeButton")), QRect(356, 3, 50, 24));
    close_->setText(Q(texts.Text("closeButton")));

    auto* wantedLabel = Control<QLabel>(this, 1088, Q(texts.Text("shootNumStatic")), QRect(4, 40, 120, 20));
    wantedLabel->setText(Q(texts.Text("shootNumStatic")));
    wanted_ = Control<QLineEdit>(this, 1040, Q(texts.Text("shootNumStatic")), QRect(128, 40, 70, 20));
    wanted_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), wanted_));
    wanted_->setText(QStringLiteral("99"));
    wantedLabel->setBuddy(wanted_);
    auto* stableLabel = Control<QLabel>(this, 1049, Q(texts.Text("stableStatic")), QRect(204, 40, 80, 20));
    stableLabel->setText(Q(texts.Text("stableStatic")));
    auto* stableBox = Control<QLineEdit>(this, 1038, Q(texts.Text("stableStatic")), QRect(288, 40, 50, 20));
    stableBox->hide();
    start_ = Control<QPushButton>(this, 5, Q(texts.Text("startShootButton")), QRect(4, 66, 90, 24));
    start_->setText(Q(texts.Text("startShootButton")));
    pause_ = Control<QPushButton>(this, 4, Q(texts.Text("pauseButton")), QRect(100, 66, 90, 24));
    pause_->setText(Q(texts.Text("pauseButton")));
    stop_ = Control<QPushButton>(this, 3, Q(texts.Text("stopButton")), QRect(196, 66, 90, 24));
    stop_->setText(Q(texts.Text("stopButton")));
    // Push buttons in a QDialog are auto-default, so Enter in the number field would otherwise
    // press one of them.
    for (QPushButton* b : {start_, pause_, stop_, close_})
        b->setAutoDefault(false);

    SetStatus(Q(texts.Text("detectPaperString")));
    ShowCount(0);
    start_->setEnabled(true);
    stop_->setEnabled(false);
    pause_->setEnabled(false);

    connect(start_, &QPushButton::clicked, this, &CDialog_Shot::OnStart);
    connect(pause_, &QPushButton::clicked, this, &CDialog_Shot::OnPause);
    connect(stop_, &QPushButton::clicked, this, &CDialog_Shot::OnStop);
    connect(close_, &QPushButton::clicked, this, &CDialog_Shot::reject);
    // textEdited is raised by typing and not by setText, so writing the limited text back does not
    // call this handler again.
    connect(wanted_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString limited = Q(LimitedPictureCount(typed.toStdString()));
        if (limited != typed)
            wanted_->setText(limited);
    });
    setFixedSize(kWidth, kHeight);
}

CDialog_Shot::~CDialog_Shot()
{
    if (run_.State() != BurstState::Stopped)
        OnStop();
    // Covers the case where OnStop was skipped: destroying a std::thread that is still joinable
    // ends the program.
    JoinSnap();
}

// Each part may be null and is tested before use. Call this only while no run is active, because
// OnStop detaches from the pointers held at that moment, not from those OnStart attached to.
void CDialog_Shot::SetParts(IVideo* video, IImageControl* image, CImageEffectAreaDetect* tracker)
{
    video_ = video;
    image_ = image;
    tracker_ = tracker;
}

void CDialog_Shot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later shows neither move the dialog nor start a run; the start button does that then.
    if (shown_)
        return;
    shown_ = true;
    move(position_);
    OnStart();
}

int CDialog_Shot::OnEvent(int eventId, void* param1, void*)
{
    if (eventId == IMAGE_EVENT_SAVED && param1) {
        // Recorded here and not in the queued call, so the page belongs to the run before OnStop
        // takes the list. Only the count travels to the GUI thread, since param1 may not outlive
        // this call.
        const int count = run_.OnSaved(*static_cast<const std::string*>(param1));
        QMetaObject::invokeMethod(this, [this, count] { ShowCount(count); }, Qt::QueuedConnection);
    } else if (eventId == AREA_EVENT_BOXES && param1) {
        // Copied out for the same reason: the queued call must not read the sender's result later.
        const int stableCount = static_cast<const AreaDetectResult*>(param1)->stableCount;
        QMetaObject::invokeMethod(this, [this, stableCount] { React(stableCount); }, Qt::QueuedConnection);
    }
    return 1;
}

void CDialog_Shot::OnStart()
{
    if (run_.State() != BurstState::Stopped)
        return;
    merged_.clear();
    mergeFailed_ = false;
    // Started before the listeners are attached, so that their first event meets a running burst.
    run_.Start();
    if (image_)
        image_->AddListener(this);
    if (tracker_) {
        // The tracker may already be running, since OnStop restarts it when AdjustSkew is set;
        // stopping it first gives the run a fresh start.
        tracker_->StopTracking();
        tracker_->AddListener(this);
        tracker_->StartTracking();
    }
    SetStatus(Q(texts_.Text("detectPaperString")));
    stability_->setValue(0);
    start_->setEnabled(false);
    stop_->setEnabled(true);
    pause_->setEnabled(true);
}

void CDialog_Shot::React(int stableCount)
{
    // Without a step the display stays as it is, no capture starts and Reacted is not emitted.
    const std::optional<BurstStep> step = run_.OnTrackerResult(stableCount);
    if (!step)
        return;
    stability_->setValue(step->progress);
    switch (step->status) {
    case BurstStatus::Detecting:
        SetStatus(Q(texts_.Text("detectPaperString")));
        break;
    case BurstStatus::Capturing:
        SetStatus(Q(texts_.Text("capturingString")));
        break;
    case BurstStatus::ChangePaper:
        SetStatus(Q(texts_.Text("changePaperString")));
        break;
    }
    if (step->snap)
        Snap();
    emit Reacted(stableCount);
}

void CDialog_Shot::Snap()
{
    if (!video_)
        return;
    JoinSnap();
    IVideo* video = video_;
    snapper_ = std::thread([video] {
        // A snap that throws takes no page; the run goes on with the next one.
        std::string failure;
        if (!CatchAll([video] { video->Snap(); }, &failure))
            WriteLog("Burst snap failed: " + failure);
    });
}

void CDialog_Shot::JoinSnap()
{
    if (snapper_.joinable())
        snapper_.join();
}

void CDialog_Shot::OnPause()
{
    if (run_.State() == BurstState::Stopped)
        return;
    // The tracker and run_ are toggled together and have to stay in step. The button then names
    // the next action: "continueButton" while paused, "pauseButton" while running.
    if (tracker_)
        tracker_->TogglePause();
    const BurstState state = run_.TogglePause();
    pause_->setText(Q(texts_.Text(state == BurstState::Paused ? "continueButton" : "pauseButton")));
}

// Needs a non-null image_, which OnStop checks. An index outside the list, such as -1 or 3 with
// three types, gives an empty text, for which nothing is merged.
std::string CDialog_Shot::FileTypeText() const
{
    const std::vector<std::string> types = image_->GetFileTypes();
    const int index = image_->GetFileTypeIndex();
    return index >= 0 && index < int(types.size()) ? types[size_t(index)] : std::string();
}

void CDialog_Shot::OnStop()
{
    // Lets reject call this without a check of its own: a second stop neither merges nor emits
    // again.
    if (run_.State() == BurstState::Stopped)
        return;
    close_->setEnabled(true);
    if (tracker_) {
        tracker_->StopTracking();
        tracker_->RemoveListener(this);
    }
    // A page being taken right now still belongs to this run.
    JoinSnap();
    CollectedPagesResult result;
    if (image_) {
        // Removed only after the join, so that the saved event of the last page still reaches
        // OnEvent. run_.Stop() then ends the run and hands over its files for the merge.
        image_->RemoveListener(this);
        result = MergeCollectedPages(*image_, FileTypeText(), run_.Stop(), ctx_.OcrEnabled != 0);
    } else {
        run_.Stop();
    }
    merged_ = result.merged;
    mergeFailed_ = result.mergeFailed;
    if (result.mergeFailed)
        SetStatus(Q(texts_.Text("mergeFailedString")));
    // The tracker goes on for AdjustSkew, but this dialog no longer listens to it.
    if (tracker_ && ctx_.AdjustSkew)
        tracker_->StartTracking();
    // A run stopped while paused would leave the tracker paused and the next run out of step with
    // it.
    if (tracker_ && tracker_->IsPaused())
        tracker_->TogglePause();
    pause_->setText(Q(texts_.Text("pauseButton")));
    start_->setEnabled(true);
    stop_->setEnabled(false);
    pause_->setEnabled(false);
    // Emitted last, so receivers find the merge result stored and the buttons already set for a
    // new run.
    emit Stopped(Q(result.merged), result.mergeFailed);
}

void CDialog_Shot::reject()
{
    // Read before OnStop, which ends the run. After a failed merge the first Close finds running
    // true and keeps the dialog open; the second finds it false and closes.
    const bool running = run_.State() != BurstState::Stopped;
    OnStop();
    // A failed merge stays on view until the next Close: the operator learns that
    // the pictures were kept as single files.
    if (running && mergeFailed_)
        return;
    QDialog::reject();
}

void CDialog_Shot::ShowCount(int count)
{
    const QString text = Q(texts_.Text("captureNumStatic")) + QStringLiteral(":%1").arg(count);
    taken_->setText(text);
    taken_->setAccessibleName(text);
    emit PageCounted(count);
}

// The accessible name follows the text, because the caption given at creation would otherwise
// still be read out after the status has changed.
void CDialog_Shot::SetStatus(const QString& text)
{
    status_->setText(text);
    status_->setAccessibleName(text);
}

}  // namespace pell
