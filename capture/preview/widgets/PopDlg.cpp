/*
 * Spreads a child widget over its parent and passes painting and mouse input to a list of objects,
 * in the order they were added. The list does not own them: removal only detaches, so an object
 * must be removed before it is destroyed. Bounds are handed out on adding and again whenever the
 * parent resizes.
 */
#include "capture/preview/widgets/PopDlg.h"

#include "capture/preview/widgets/IDrawObject.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace pell {

CPopDlg::CPopDlg(QWidget* preview) : QWidget(preview)
{
    setObjectName(QStringLiteral("198"));
    setMouseTracking(true);
    // Qt does not resize a child along with its parent unless a layout does so, hence the watch on
    // the parent's resize events.
    preview->installEventFilter(this);
    FollowPreview();
    hide();
}

void CPopDlg::FollowPreview()
{
    setGeometry(0, 0, parentWidget()->width(), parentWidget()->height());
    for (IDrawObject* o : objects_)
        o->SetBounds(0, 0, width(), height());
}

bool CPopDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FollowPreview();
    return QWidget::eventFilter(watched, event);
}

void CPopDlg::AddDrawObject(IDrawObject* object)
{
    // A second entry would make the object paint twice and receive each press twice.
    if (!object || std::find(objects_.begin(), objects_.end(), object) != objects_.end())
        return;
    objects_.push_back(object);
    object->SetWindow(this);
    object->SetBounds(0, 0, width(), height());
    update();
}

void CPopDlg::RemoveDrawObject(IDrawObject* object)
{
    if (!object || std::find(objects_.begin(), objects_.end(), object) == objects_.end())
        return;
    object->SetWindow(nullptr);
    std::erase(objects_, object);
    update();
}

void CPopDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (IDrawObject* o : objects_)
        o->Draw(p, 0, 0, width(), height(), 1);
}

void CPopDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (IDrawObject* o : objects_)
        o->OnMouseDown(at.x(), at.y());
    update();
}

void CPopDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    int shape = -1;
    for (IDrawObject* o : objects_) {
        if (event->buttons() & Qt::LeftButton)
            o->OnMouseMove(at.x(), at.y());
        // The first object to name a shape wins; later ones are not asked.
        if (shape < 0)
            shape = o->OnSetCursor(at.x(), at.y());
    }
    if (shape >= 0)
        setCursor(Qt::CursorShape(shape));
    else
        unsetCursor();
    // Mouse tracking also delivers moves with no button held; those only set the cursor and need
    // no repaint.
    if (event->buttons() & Qt::LeftButton)
        update();
    event->ignore();  // the window also follows the pointer (its position pane)
}

void CPopDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (IDrawObject* o : objects_)
        o->OnMouseUp(at.x(), at.y());
    update();
}

void CPopDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so objects get no OnMouseDown for it, though the
    // following release still reaches them.
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

}  // namespace pell
