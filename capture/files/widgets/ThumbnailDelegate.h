#pragma once
// Paints one entry of the file list inside its 145 × 95 cell: the 100 × 75
// thumbnail centred at the top, the name on one line below it (elided in the
// middle when too long), the selection as a rounded highlight. The rename editor
// takes the name's place.

#include <QStyledItemDelegate>

namespace pell {

class CThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int CellWidth = 145;
    static constexpr int CellHeight = 95;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Where the thumbnail and the name go inside a cell.
    static QRect PictureRect(const QRect& cell);
    static QRect NameRect(const QRect& cell);
};

}  // namespace pell
