#pragma once
// The skew frame: the document outlines the area tracker found, drawn over the
// live picture as dotted green quadrilaterals while automatic crop is on, so the
// operator sees what will be cut. Results arrive with 40001 on the tracker's
// thread and are copied under a lock; drawing runs on the GUI thread.

#include "capture/app/EventListener.h"
#include "capture/image/tracker/AreaDetectResult.h"
#include "capture/preview/widgets/IDrawObject.h"

#include <mutex>

namespace pell {

class CAdjustSkewRect : public IDrawObject, public IEventListener {
public:
    CAdjustSkewRect();

    void Draw(QPainter& painter, int left, int top, int right, int bottom, int force) override;
    void* Data() override { return nullptr; }
    // The picture rectangle the outlines are scaled to.
    void SetBounds(int left, int top, int right, int bottom) override;
    // 40001: keeps a copy of the tracker's result. Any thread. 1.
    int OnEvent(int eventId, void* param1, void* param2) override;

    AreaDetectResult GetRect() const;

private:
    mutable std::mutex lock_;
    AreaDetectResult result_;
    bool boundsChanged_ = false;
};

}  // namespace pell
