/*
 * Keeps the latest tracker result and paints its outlines. OnEvent, SetBounds and Draw share the
 * result and bounds under one lock; Draw releases it before painting, so a slow paint does not
 * hold up the thread delivering results.
 */
#include "capture/preview/widgets/AdjustSkewRect.h"

#include "capture/preview/SkewFrameRule.h"

#include <QPainter>

namespace pell {

CAdjustSkewRect::CAdjustSkewRect()
{
    result_.Reset();
}

void CAdjustSkewRect::SetBounds(int left, int top, int right, int bottom)
{
    std::lock_guard guard(lock_);
    IDrawObject::SetBounds(left, top, right, bottom);
    boundsChanged_ = true;
}

int CAdjustSkewRect::OnEvent(int eventId, void* param1, void*)
{
    if (eventId == AREA_EVENT_BOXES && param1) {
        std::lock_guard guard(lock_);
        result_ = *static_cast<const AreaDetectResult*>(param1);
    }
    return 1;
}

AreaDetectResult CAdjustSkewRect::GetRect() const
{
    std::lock_guard guard(lock_);
    return result_;
}

void CAdjustSkewRect::Draw(QPainter& p, int, int, int, int, int force)
{
    std::vector<SkewQuad> quads;
    {
        std::lock_guard guard(lock_);
        quads = SkewFrameQuads(result_, {boundsLeft_, boundsTop_, boundsRight_, boundsBottom_}, boundsChanged_,
                               force != 0);
        // A change of bounds counts for one Draw only, whether or not that call yielded outlines.
        boundsChanged_ = false;
    }
    if (quads.empty())
        return;
    // The painter is shared with the objects drawn afterwards, so pen and brush are put back at
    // the end.
    p.save();
    p.setPen(QPen(QColor(0, 255, 0), 3, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (const SkewQuad& q : quads) {
        const QPoint points[4] = {{q[0].X, q[0].Y}, {q[1].X, q[1].Y}, {q[2].X, q[2].Y}, {q[3].X, q[3].Y}};
        p.drawPolygon(points, 4);
    }
    p.restore();
}

}  // namespace pell
