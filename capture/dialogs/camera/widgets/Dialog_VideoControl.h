#pragma once
// The video-control panel: a small frameless panel floating over the preview's
// bottom-left corner with the buttons high speed (1141, the MJPG stream) and high
// quality (1140, the YUY2 stream); the button of the stream in use is disabled.
// It is a child of the preview and follows its size; it shows only while the open
// camera's cfg/Dev.xml entry names a stream type.

#include <QWidget>

class QPushButton;

namespace pell {

class CAppContext;
class CUIConfig;
class IVideo;

class CDialog_VideoControl : public QWidget {
    Q_OBJECT
public:
    // `video` is borrowed (null: the panel stays hidden); the panel becomes a child
    // of `preview`.
    CDialog_VideoControl(IVideo* video, CAppContext& ctx, const CUIConfig& texts, QWidget* preview);

    // Another engine, or none (before the engine goes away).
    void SetVideo(IVideo* video);
    // Shows or hides the panel and sets both buttons from the setting and the
    // stream; call after the engine (re)started.
    void Refresh();

    QPushButton* HighSpeed() const { return highSpeed_; }
    QPushButton* HighQuality() const { return highQuality_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int videoType);
    void Place();
    void FitCaptions();

    IVideo* video_;
    CAppContext& ctx_;
    QPushButton* highSpeed_;
    QPushButton* highQuality_;
};

}  // namespace pell
