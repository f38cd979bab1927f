#pragma once
// The button bar of the full-window view (dialog 159): turn both ways, zoom in
// and out, capture and leave, in one row of 500 × 60 at the bottom centre of the
// view. It is shown at 200 of 255 and fades out when the operator has not touched
// the view for 3 s; the next input brings it back.

#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;
class QToolButton;

namespace pell {

class CDialog_FullWindowBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 500;
    static constexpr int Height = 60;
    static constexpr qreal ShownOpacity = 200.0 / 255.0;

    // `iconFolder` holds the buttons' pictures; `captureText` is the capture button's caption.
    CDialog_FullWindowBar(const QString& iconFolder, const QString& captureText, QWidget* parent);

    QToolButton* Button(int id) const;
    // The operator did something: the bar shows again and its fade is put off.
    void NoteInput();

signals:
    void RotateCounterClockwise();
    void RotateClockwise();
    void ZoomIn();
    void ZoomOut();
    void Capture();
    void Leave();

private:
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
    QTimer* idle_ = nullptr;
};

}  // namespace pell
