#pragma once
// The full-window view (dialog 137): the live picture on the whole screen in a
// frameless window with its own preview (control 1068) and the floating button
// bar. Shown, its preview is a frame sink of the engine; left (button 1021,
// Escape, a double click), it is taken off the engine and hidden. Enter and the
// bar's capture button ask for a capture; Ctrl+H resets the zoom; the wheel
// zooms; a drag pans.

#include <QWidget>

namespace pell {

class CDialog_FullWindowBar;
class CPreview;
class IVideo;

class CDialog_FullWindow : public QWidget {
    Q_OBJECT
public:
    // `rotateMode` is the working setting both previews turn; `iconFolder` holds the
    // bar's pictures. Created hidden.
    CDialog_FullWindow(int& rotateMode, const QString& iconFolder, const QString& captureText,
                       QWidget* parent = nullptr);
    ~CDialog_FullWindow() override;

    // The engine whose frames are shown (borrowed; none: nothing to show).
    void SetVideo(IVideo* video) { video_ = video; }
    // Registers the preview with the engine and shows the view over the whole screen.
    void Enter();
    // Takes the preview off the engine and hides the view.
    void Leave();

    CPreview* Preview() const { return preview_; }
    CDialog_FullWindowBar* Bar() const { return bar_; }

signals:
    // The operator asked for a capture (Enter, the bar's button).
    void CaptureRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBar();

    IVideo* video_ = nullptr;
    CPreview* preview_ = nullptr;
    CDialog_FullWindowBar* bar_ = nullptr;
};

}  // namespace pell
