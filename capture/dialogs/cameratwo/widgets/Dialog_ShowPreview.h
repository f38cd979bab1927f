#pragma once
// The second camera's floating preview: a frameless window over the main picture
// that the operator drags to the place the second picture takes in the merged
// page. Its geometry follows CFloatPlacement, which stores the place and the merge
// offsets in the working settings on every move.

#include "capture/dialogs/cameratwo/FloatPlacement.h"

#include <QPoint>
#include <QWidget>

namespace pell {

class CVideoBox;

class CDialog_ShowPreview final : public QWidget {
    Q_OBJECT
public:
    explicit CDialog_ShowPreview(CAppContext& context, QWidget* parent = nullptr);

    // The engine paints here.
    CVideoBox* Box() const { return box_; }
    // P (screen coordinates) changed: the window follows the stored place.
    void PlaceOn(const QRect& picture);
    // New size w × h for scale s, same right and bottom edges.
    void ResizeTo(int width, int height, double scale);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Apply(const IntRect& r);

    CFloatPlacement placement_;
    CVideoBox* box_;
    bool dragging_ = false;
    QPoint last_{-1, -1};
};

}  // namespace pell
