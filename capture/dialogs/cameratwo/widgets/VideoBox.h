#pragma once
// A widget a capture engine paints into (the engine's display surface): the engine
// hands composed frames on its streaming thread; the widget keeps a copy under a
// lock and repaints on the GUI thread.

#include "capture/video/IVideo.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>

namespace pell {

class CVideoBox final : public QWidget, public IDisplaySurface {
    Q_OBJECT
public:
    explicit CVideoBox(QWidget* parent = nullptr);

    bool IsLive() const override { return live_; }
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void Present(const uint8_t* pixels, int width, int height, int rowBytes) override;

    // The last picture painted (GUI thread); null before the first.
    QImage LastPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::atomic<bool> live_{false};
    std::atomic<int> width_{0};
    std::atomic<int> height_{0};
    mutable std::mutex mutex_;
    QImage picture_;
    std::atomic<bool> repaintPosted_{false};
};

}  // namespace pell
