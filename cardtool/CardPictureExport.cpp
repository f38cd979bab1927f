/*
 * Composes one side of the card as a BMP: the background, on the front the portrait, then the
 * field texts. The layout rectangles come from CCardScale, built from the front background's pixel
 * size for both sides.
 */
#include "cardtool/CardPictureExport.h"

#include "cardtool/core/CardLayout.h"
#include "cardtool/core/CardReader.h"
#include "platform/fonts/FontLookup.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

namespace pell::cardtool {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }
QRectF ToQt(const RectF& r) { return QRectF(r.x, r.y, r.width, r.height); }

}  // namespace

QString CardFontFamily()
{
    const FontFile face = MatchFontFamily("微软雅黑");
    return face.family.empty() ? QStringLiteral("sans-serif") : Q(face.family);
}

QImage WithPortrait(const QImage& background, const QImage& portrait, int frontWidth, int frontHeight)
{
    // Painting goes to this converted image; Qt's copy-on-write keeps the caller's background
    // unchanged, so it can be reused for the next paint.
    QImage card = background.convertToFormat(QImage::Format_RGB32);
    if (card.isNull() || portrait.isNull())
        return card;
    const CCardScale scale(frontWidth, frontHeight);
    QPainter p(&card);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(ToQt(scale.ItemRect(CardItem::Portrait)), portrait);
    return card;
}

std::string ExportCardPicture(const std::filesystem::path& imageFolder, const CardData& card)
{
    // The name is appended as plain text, so outputFolder must already end in a separator:
    // "/tmp/a/" gives "/tmp/a/ICP.bmp".
    const std::string target = card.outputFolder + (card.front ? "ICP.bmp" : "ICB.bmp");
    const QImage front(Q(imageFolder / "bk1.png"));
    QImage picture = card.front ? front : QImage(Q(imageFolder / "bk2.png"));
    // The back needs bk1.png as well, because the scale below is taken from the front's size.
    if (picture.isNull() || front.isNull())
        return target;
    if (card.front)
        picture = WithPortrait(picture, QImage(Q(card.outputFolder + std::string(kPortraitFileName))), front.width(),
                               front.height());
    else
        picture = picture.convertToFormat(QImage::Format_RGB32);

    const CCardScale scale(front.width(), front.height());
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    // 7.5 points at the background's own resolution, as a printed card has it.
    QFont font(CardFontFamily());
    // Qt converts points with the image's stored resolution: at 300 dpi, 7.5 points become 7.5 ×
    // 300 / 72 = 31.25 pixels.
    font.setPointSizeF(7.5);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 255));
    const int vertical = card.front ? Qt::AlignVCenter : Qt::AlignTop;
    for (CardItem item : TextItems(card.front))
        p.drawText(ToQt(scale.ItemRect(item)), Qt::AlignLeft | vertical | Qt::TextWordWrap, Q(FieldText(card, item)));
    // Painting has to end before the save, since the painter would otherwise stay active on the
    // picture until the function returns.
    p.end();
    picture.save(Q(target), "BMP");
    return target;
}

}  // namespace pell::cardtool
