#pragma once
// One picture of the comparison: drawn as the shared view state says, with the
// file's name (and page) above it. Drags and wheel turns are handed to the window,
// which applies them to every pane.

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace pell::viewer {

class CViewState;

class CPicturePane : public QWidget {
    Q_OBJECT
public:
    CPicturePane(const CViewState& state, QWidget* parent = nullptr);

    void SetPicture(const QImage& picture, const QString& caption);
    void SetError(const QString& caption, const QString& error);
    const QImage& Picture() const { return picture_; }
    QString Caption() const { return caption_; }
    QString Error() const { return error_; }
    // The area below the caption where the picture is drawn.
    QRect PictureArea() const;

signals:
    void Dragged(CPicturePane* pane, QPoint delta);
    void Wheeled(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int CaptionHeight() const;

    const CViewState& state_;
    QImage picture_;
    QString caption_;
    QString error_;
    QPoint lastDrag_;
    bool dragging_ = false;
};

}  // namespace pell::viewer
