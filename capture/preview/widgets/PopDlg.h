#pragma once
// The overlay that carries the crop frame: a transparent child laid over the
// whole preview. What its objects draw is composed over the live picture by the
// window system's backing store, so the picture shows through wherever nothing is
// drawn. Pointer presses, moves and releases go to every object; after a press or
// a release the overlay is repainted.

#include <QWidget>

#include <vector>

namespace pell {

class IDrawObject;

class CPopDlg : public QWidget {
    Q_OBJECT
public:
    // Covers `preview` and follows its size; created hidden.
    explicit CPopDlg(QWidget* preview);

    // Appends once, attaches the object and repaints.
    void AddDrawObject(IDrawObject* object);
    // Detaches and removes the object and repaints.
    void RemoveDrawObject(IDrawObject* object);

signals:
    // A double click on the overlay (the window opens the full-window view).
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowPreview();

    std::vector<IDrawObject*> objects_;
};

}  // namespace pell
