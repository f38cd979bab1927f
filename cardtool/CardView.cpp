/*
 * Paints the chosen card side, with both backgrounds loaded once in the constructor and the
 * portrait read from disk again at each paint.
 */
#include "cardtool/CardView.h"

#include "cardtool/CardPictureExport.h"
#include "cardtool/core/CardLayout.h"

#include <QPainter>

namespace pell::cardtool {

CCardView::CCardView(const std::filesystem::path& imageFolder, std::filesystem::path portrait, bool front,
                     QWidget* parent)
    : QWidget(parent),
      front_(QString::fromStdString((imageFolder / "bk1.png").string())),
      back_(QString::fromStdString((imageFolder / "bk2.png").string())),
      portrait_(std::move(portrait)),
      showFront_(front)
{
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint covers the whole area
    setFixedSize(kCardAreaWidth, kCardAreaHeight);
}

void CCardView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With WA_OpaquePaintEvent Qt does not clear the widget first, so this fill is what shows when
    // a background failed to load.
    p.fillRect(rect(), palette().window());
    const QRect area(0, 0, kCardAreaWidth, kCardAreaHeight);
    if (showFront_) {
        if (!front_.isNull()) {
            const QImage portrait(QString::fromStdString(portrait_.string()));
            // The portrait is placed at the background's own resolution; only then is the finished
            // card scaled into the area.
            p.drawImage(area, WithPortrait(front_, portrait, front_.width(), front_.height()));
        }
    } else if (!back_.isNull()) {
        p.drawImage(area, back_);
    }
}

}  // namespace pell::cardtool
