#pragma once
// The live picture (control 1001). A frame sink of the capture engine: each frame
// is scaled to the visible part of the picture rectangle and rotated on the
// streaming thread, and only that small picture is handed to the GUI thread,
// which paints it with the two greys, the ID-card hint and the overlays.

#include "capture/app/EventListener.h"
#include "capture/preview/PreviewFrame.h"
#include "capture/preview/PreviewView.h"
#include "capture/video/IVideo.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <vector>

namespace pell {

class IDrawObject;

class CPreview : public QWidget, public IPutImage, public IEventListener {
    Q_OBJECT
public:
    // `rotateMode` is the working setting the rotation buttons change.
    CPreview(int& rotateMode, QWidget* parent = nullptr);
    ~CPreview() override;

    // IPutImage: any thread. A null frame is ignored. Always 1.
    int PutImage(const uint8_t* pixels, int width, int height, int byteCount) override;
    // IEventListener: accepts every event without effect.
    int OnEvent(int, void*, void*) override { return 1; }

    CPreviewView& View() { return view_; }
    IntRect GetPictureRect() const { return view_.GetPictureRect(); }
    int ZoomIn() { return view_.ZoomIn(); }
    int ZoomOut() { return view_.ZoomOut(); }
    void GetZoomRange(int& maximum, int& minimum, int& position) const
    {
        view_.GetZoomRange(maximum, minimum, position);
    }
    void SetZoomPos(int n) { view_.SetZoomPos(n); }
    void ResetView() { view_.ResetView(); }
    int BeginPan(int x, int y) { return view_.BeginPan(x, y); }
    void MovePan(int x, int y) { view_.MovePan(x, y); }
    void EndPan() { view_.EndPan(); }
    void RotateCounterClockwise() { view_.RotateCounterClockwise(); }
    void RotateClockwise() { view_.RotateClockwise(); }

    void AddDrawObject(IDrawObject* overlay);
    void RemoveDrawObject(IDrawObject* overlay);
    // The two-sided ID card hint: variant 0 asks to turn the card over.
    void SetHint(bool shown, int variant);

    // Frames painted so far (for the window's status and for benchmarks).
    long FramesPainted() const { return framesPainted_.load(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPending();

    CPreviewView view_;
    std::mutex frameMutex_;
    QImage pending_;              // latest scaled frame, handed from the streaming thread
    QPoint pendingAt_;
    std::atomic<bool> posted_{false};
    QImage shown_;                // GUI thread only
    QPoint shownAt_;
    std::vector<IDrawObject*> overlays_;
    bool hintShown_ = false;
    int hintVariant_ = 0;
    std::atomic<long> framesPainted_{0};
};

}  // namespace pell
