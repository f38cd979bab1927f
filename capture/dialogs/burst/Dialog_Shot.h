#pragma once
// The burst-capture dialog: a strip over the top-left corner of the preview showing
// the stability bar, the status, the pictures taken and the close button. A page is
// taken whenever the tracker has seen it lie still for the burst threshold; Stop (and
// Close) end the run and merge its pages into one TIFF or PDF when that is the file
// type. The run itself is CBurstRun; this class binds it to the tracker, the engine,
// the image control and the widgets.
//
// Tracker results arrive on the tracker's thread and saved files on the saving
// thread: both are handed to the GUI thread, where every reaction runs. The snap of
// a page runs on a short worker thread, since the engine may process and save the
// picture on the calling thread.

#include "capture/app/EventListener.h"
#include "capture/burst/BurstRun.h"

#include <QDialog>
#include <QPoint>

#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pell {

class CAppContext;
class CImageEffectAreaDetect;
class CUIConfig;
class IImageControl;
class IVideo;

class CDialog_Shot : public QDialog, public IEventListener {
    Q_OBJECT
public:
    static constexpr int kWidth = 410;
    static constexpr int kHeight = 30;

    CDialog_Shot(CAppContext& ctx, const CUIConfig& texts, QWidget* parent = nullptr);
    ~CDialog_Shot() override;

    // Borrowed parts; any may be null (no tracker: nothing is taken; no image
    // control: nothing is merged).
    void SetParts(IVideo* video, IImageControl* image, CImageEffectAreaDetect* tracker);
    // The screen position of the window's top-left corner.
    void SetPosition(QPoint topLeft) { position_ = topLeft; }

    // Events 20001 (a page saved) and 40001 (a tracker cycle); any thread.
    int OnEvent(int eventId, void* param1, void* param2) override;

    void OnStart();
    void OnPause();
    void OnStop();
    // Close: Stop, then close the dialog; after a failed merge the dialog stays until
    // the next Close, showing that the single files were kept.
    void reject() override;

    BurstState State() const { return run_.State(); }
    // The document written by the last Stop; empty when none.
    const std::string& MergedDocument() const { return merged_; }

signals:
    // A tracker result was acted on (GUI thread).
    void Reacted(int stableCount);
    // A page was saved and counted (GUI thread).
    void PageCounted(int count);
    // A run ended; `merged` is its document, empty when none was written.
    void Stopped(const QString& merged, bool mergeFailed);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void React(int stableCount);
    void ShowCount(int count);
    void SetStatus(const QString& text);
    void Snap();
    void JoinSnap();
    std::string FileTypeText() const;

    CAppContext& ctx_;
    const CUIConfig& texts_;
    IVideo* video_ = nullptr;
    IImageControl* image_ = nullptr;
    CImageEffectAreaDetect* tracker_ = nullptr;
    QPoint position_;
    CBurstRun run_;
    std::string merged_;
    bool mergeFailed_ = false;
    std::thread snapper_;
    bool shown_ = false;

    QProgressBar* stability_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* taken_ = nullptr;
    QLineEdit* wanted_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace pell
