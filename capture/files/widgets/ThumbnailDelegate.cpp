/*
 * Lays out and draws one file entry from a few fixed offsets that painting and renaming share.
 * sizeHint gives the view the cell size; paint then gets a cell rectangle and derives both areas
 * from it with PictureRect and NameRect. updateEditorGeometry starts from the same NameRect, so
 * the editor opens over the drawn name. No state is kept between calls.
 */
#include "capture/files/widgets/ThumbnailDelegate.h"

#include "capture/files/ThumbnailFit.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace pell {

QRect CThumbnailDelegate::PictureRect(const QRect& cell)
{
    // A 145 wide cell leaves (145 - 100) / 2 = 22 pixels to the left of the picture.
    return {cell.x() + (cell.width() - ThumbnailWidth) / 2, cell.y() + 2, ThumbnailWidth, ThumbnailHeight};
}

QRect CThumbnailDelegate::NameRect(const QRect& cell)
{
    // For a 95 high cell at y 0 the name starts at 78. QRect::bottom() is the last row inside
    // (94), hence the + 1 below: 95 - 78 = 17 pixels remain.
    const int top = cell.y() + 2 + ThumbnailHeight + 1;
    return {cell.x() + 2, top, cell.width() - 4, cell.bottom() + 1 - top};
}

QSize CThumbnailDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {CellWidth, CellHeight};
}

void CThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    if (selected) {
        QColor fill = pal.color(QPalette::Highlight);
        fill.setAlpha(option.state & QStyle::State_HasFocus ? 90 : 55);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(cell).adjusted(1, 0, -1, 0), 4, 4);
    }
    const QRect picture = PictureRect(cell);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        icon.paint(painter, picture, Qt::AlignCenter);
    } else {
        // No picture (yet, or the file could not be read): an empty frame.
        painter->setPen(QPen(pal.color(QPalette::Mid), 1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the one pixel wide pen on whole pixels under antialiasing.
        painter->drawRect(QRectF(picture).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (selected)
        painter->setPen(pal.color(QPalette::Text));
    const QRect name = NameRect(cell);
    const QString text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, name.width());
    painter->drawText(name, Qt::AlignHCenter | Qt::AlignTop, text);
    painter->restore();
}

void CThumbnailDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    QRect r = NameRect(option.rect);
    r.setHeight(std::max(r.height(), editor->sizeHint().height()));
    // An editor 24 high would span 78 to 101 in a cell at y 0. Moving its bottom to 94 puts its
    // top at 71, over the picture's lower edge rather than over the next row.
    r.moveBottom(std::min(r.bottom(), option.rect.bottom()));
    editor->setGeometry(r);
}

}  // namespace pell
