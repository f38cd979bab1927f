/*
 * Prints the fields of a generated identity onto a background picture and returns the result as an
 * OpenCV matrix. Positions come from the millimetre layout and are multiplied by 10, which fits
 * because the background is first scaled to 856 × 540. A typeface and a small print shift are
 * drawn once per card and shared by its fields; the front also gets a simple drawn portrait. The
 * finished QImage is then converted to BGR.
 */
#include "bench/cardgen/CardRenderer.h"

#include "cardtool/core/CardLayout.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <array>
#include <cstring>

namespace pell::cardgen {
namespace {

using cardtool::CardItem;

// One of these is picked per card for all fields except the ID number, which has a fixed-width
// face of its own.
constexpr std::array<const char*, 3> kFaces = {"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "AR PL UMing CN"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

QFont Face(const char* family, int pixelSize)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Text printed from the left edge of a layout item, centred on its height, on one line.
void PrintLine(QPainter& p, CardItem item, const QString& text, const QFont& font, double dx, double dy)
{
    const cardtool::RectF r = cardtool::LayoutMm(item);
    p.setFont(font);
    // The box is 800 pixels wide whatever the item's own width, which leaves a long name or
    // authority room on its single line.
    const QRectF box(r.x * 10 + dx, r.y * 10 + dy, 800, r.height * 10);
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// Paints a background, shoulders, a face and hair, with colours varying from card to card. Saving
// and restoring the painter keeps its clip, pen and brush from leaking into later drawing.
void DrawPortrait(QPainter& p, std::mt19937& rng)
{
    const cardtool::RectF r = cardtool::LayoutMm(CardItem::Portrait);
    const QRectF box(r.x * 10, r.y * 10, r.width * 10, r.height * 10);
    std::uniform_int_distribution<int> shade(150, 230);
    p.save();
    p.setClipRect(box);
    p.fillRect(box, QColor(shade(rng), shade(rng), 255));
    const int skin = std::uniform_int_distribution<int>(170, 235)(rng);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 60));
    p.drawRoundedRect(QRectF(box.x() + 20, box.y() + 250, box.width() - 40, 140), 60, 60);
    // Green and blue follow from the one random value: 200 gives the colour 200, 160, 140.
    p.setBrush(QColor(skin, skin * 8 / 10, skin * 7 / 10));
    p.drawEllipse(QRectF(box.x() + 75, box.y() + 60, 120, 160));
    p.setBrush(QColor(20, 20, 20));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half of the ellipse.
    p.drawChord(QRectF(box.x() + 70, box.y() + 45, 130, 110), 0, 180 * 16);
    p.restore();
}

}  // namespace

cv::Mat ImageToMat(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    cv::Mat bgra(rgb.height(), rgb.width(), CV_8UC4);
    // Copied row by row because the two images may pad their rows differently.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(bgra.ptr(y), rgb.constScanLine(y), size_t(rgb.width()) * 4);
    cv::Mat bgr(bgra.rows, bgra.cols, CV_8UC3);
    for (int y = 0; y < bgra.rows; ++y) {
        const auto* s = bgra.ptr<cv::Vec4b>(y);
        auto* d = bgr.ptr<cv::Vec3b>(y);
        // A 32-bit pixel lies in memory as blue, green, red and an unused byte on little-endian
        // machines, so the first three bytes are already in BGR order.
        for (int x = 0; x < bgra.cols; ++x)
            d[x] = {s[x][0], s[x][1], s[x][2]};
    }
    return bgr;
}

CCardRenderer::CCardRenderer(std::filesystem::path imageFolder) : folder_(std::move(imageFolder)) {}

cv::Mat CCardRenderer::Render(const CardIdentity& c, bool front, std::mt19937& rng) const
{
    QImage card(QString::fromStdString((folder_ / (front ? "bk1.png" : "bk2.png")).string()));
    // A missing or unreadable background gives an empty matrix, which the caller has to check
    // before using the card.
    if (card.isNull())
        return {};
    // The proportions are not preserved on purpose of the layout: only at exactly this size does
    // 10 pixels per millimetre hold.
    card = card.convertToFormat(QImage::Format_RGB32).scaled(856, 540, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const char* family = kFaces[std::uniform_int_distribution<size_t>(0, kFaces.size() - 1)(rng)];
    std::uniform_real_distribution<double> shift(-4, 4);
    // One shift of up to 4 pixels, or 0.4 mm, moves all the text together; the portrait stays in
    // place.
    const double dx = shift(rng), dy = shift(rng);  // print registration varies a little

    QPainter p(&card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(20, 20, 20));
    if (front) {
        PrintLine(p, CardItem::Name, Q(c.name), Face(family, 36), dx, dy);
        PrintLine(p, CardItem::Sex, Q(c.sex), Face(family, 30), dx, dy);
        PrintLine(p, CardItem::Nation, Q(c.nation), Face(family, 30), dx, dy);
        PrintLine(p, CardItem::BirthYear, QString::number(c.birthYear), Face(family, 30), dx, dy);
        PrintLine(p, CardItem::BirthMonth, QString::number(c.birthMonth), Face(family, 30), dx, dy);
        PrintLine(p, CardItem::BirthDay, QString::number(c.birthDay), Face(family, 30), dx, dy);
        // The address wraps inside its column, as many lines as it needs.
        const cardtool::RectF a = cardtool::LayoutMm(CardItem::Address);
        // Chinese addresses have no spaces to break at, so wrapping is allowed between any two
        // characters.
        p.setFont(Face(family, 30));
        p.drawText(QRectF(a.x * 10 + dx, a.y * 10 + dy, a.width * 10, 110), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                   Q(c.address));
        QFont digits = Face("DejaVu Sans Mono", 34);
        digits.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        PrintLine(p, CardItem::IdNumber, Q(c.idNumber), digits, dx, dy);
        DrawPortrait(p, rng);
    } else {
        PrintLine(p, CardItem::Authority, Q(c.authority), Face(family, 30), dx, dy);
        PrintLine(p, CardItem::Validity, Q(c.validFrom + "-" + c.validTo), Face(family, 30), dx, dy);
    }
    // Painting has to be finished before the pixels are copied out.
    p.end();
    return ImageToMat(card);
}

}  // namespace pell::cardgen
