/*
 * Paints one side of a synthetic card with QPainter and returns it as an OpenCV matrix. The
 * background and the fixed labels go down first, then the field texts at the places given by the
 * shared card layout, in a style and with a small shift drawn once per call. Layout values are in
 * millimetres and are scaled to pixels as they are drawn. The background, style, shift, sizes and
 * portrait all draw from the caller's generator in that order, so a changed draw alters everything
 * after it.
 */
#include "bench/cardgen/VariedRenderer.h"

#include "bench/cardgen/CardRenderer.h"
#include "cardtool/core/CardLayout.h"
#include "platform/fonts/Utf8.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace pell::cardgen {
namespace {

using cardtool::CardItem;

// 85.6 × 54 mm at ten pixels per millimetre.
constexpr int kWidth = 856, kHeight = 540;
constexpr double kMm = 10;  // pixels per millimetre

// The upper end is excluded, so truncating `Uniform(rng, 27, 31)` to int gives 27 to 30.
double Uniform(std::mt19937& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

// The look shared by the text fields of one rendered side; the ID number takes only the weight
// from it.
struct Style {
    QString face;
    bool bold;
    double spacing;  // extra pixels between characters
    int stretch;     // per cent of the face's width
    int size;        // pixels of the ordinary fields
    QColor ink;
};

// The two font lists have no name in common, and `Other` reaches narrower letters, wider spacing
// and more frequent bold than the second set.
Style RandomStyle(std::mt19937& rng, CardFaces faces)
{
    static const std::array<const char*, 4> kFaces = {"WenQuanYi Zen Hei Sharp", "WenQuanYi Micro Hei Mono",
                                                      "AR PL UMing CN", "WenQuanYi Zen Hei"};
    static const std::array<const char*, 3> kOtherFaces = {"WenQuanYi Zen Hei Mono", "WenQuanYi Micro Hei",
                                                           "AR PL UMing HK"};
    const bool other = faces == CardFaces::Other;
    Style s;
    s.face = QString::fromLatin1(other ? kOtherFaces[std::uniform_int_distribution<size_t>(0, kOtherFaces.size() - 1)(rng)]
                                       : kFaces[std::uniform_int_distribution<size_t>(0, kFaces.size() - 1)(rng)]);
    s.bold = Uniform(rng, 0, 1) < (other ? 0.6 : 0.4);
    s.spacing = Uniform(rng, 0, other ? 4.0 : 2.5);
    s.stretch = int(other ? Uniform(rng, 80, 96) : Uniform(rng, 88, 100));
    s.size = int(other ? Uniform(rng, 26, 32) : Uniform(rng, 27, 31));
    // Nearly black ink: the base is 0 to 39 and blue gets up to 14 more, so some cards print
    // slightly bluish.
    const int k = int(Uniform(rng, 0, 40));
    s.ink = QColor(k, k, k + int(Uniform(rng, 0, 15)));
    return s;
}

// The size is passed separately because the name is set larger than the other fields. Qt
// substitutes another family when the named one is not installed, so the variety of faces depends
// on the machine's fonts.
QFont Font(const Style& s, int size)
{
    QFont f(s.face);
    f.setPixelSize(size);
    f.setBold(s.bold);
    f.setStretch(s.stretch);
    f.setLetterSpacing(QFont::AbsoluteSpacing, s.spacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

void Background(QPainter& p, bool front, std::mt19937& rng)
{
    const QColor a = front ? QColor(250, 236, 226) : QColor(238, 246, 232);
    const QColor b = front ? QColor(226, 236, 250) : QColor(250, 240, 222);
    QLinearGradient g(0, kHeight, kWidth, 0);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    // The image's memory starts out uninitialised, so this fill has to cover the whole card before
    // anything else is drawn.
    p.fillRect(QRect(0, 0, kWidth, kHeight), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Rosettes of fine circles and a mesh of crossing arcs.
    p.setPen(QPen(QColor(a.red() - 25, a.green() - 20, a.blue() - 10), 0.8));
    // Each rosette is 24 circles of radius 60 whose centres sit every 15 degrees on a ring of
    // radius 40, which leaves an open middle of radius 20 and reaches out to 100.
    for (int r = 0; r < 3; ++r) {
        const QPointF centre(Uniform(rng, 100, 760), Uniform(rng, 80, 460));
        for (int k = 0; k < 24; ++k) {
            const double t = k * M_PI / 12;
            p.drawEllipse(centre + QPointF(40 * std::cos(t), 40 * std::sin(t)), 60.0, 60.0);
        }
    }
    // Arc angles are in sixteenths of a degree: from 20 degrees over 140. The box reaches 400
    // pixels past both edges so that the arc ends fall outside the card.
    for (int y = -200; y < kHeight + 200; y += 22)
        p.drawArc(QRectF(-400, y, kWidth + 800, 300), 20 * 16, 140 * 16);
}

// Uses no random numbers, so labels sit at the same place on every card while the fields shift
// against them. It leaves its own font and pen set on the painter; the caller must choose the ink
// again afterwards.
void Labels(QPainter& p, bool front)
{
    QFont f(QStringLiteral("AR PL UMing CN"));
    f.setPixelSize(25);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 90, 150));
    // Takes millimetres and centres the text vertically in a strip 4 mm high, so `y` is the top of
    // the strip and not the baseline.
    const auto at = [&](double x, double y, const QString& text) {
        p.drawText(QRectF(x * kMm, y * kMm, 400, 4 * kMm), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    if (front) {
        at(5, 7.7, QStringLiteral("姓 名"));
        at(5, 14.3, QStringLiteral("性 别"));
        at(24, 14.3, QStringLiteral("民 族"));
        at(5, 21, QStringLiteral("出 生"));
        at(25.5, 21, QStringLiteral("年"));
        at(35, 21, QStringLiteral("月"));
        at(43.5, 21, QStringLiteral("日"));
        at(5, 27.5, QStringLiteral("住 址"));
        at(5, 44.5, QStringLiteral("公民身份号码"));
    } else {
        QFont title(QStringLiteral("WenQuanYi Zen Hei"));
        title.setPixelSize(70);
        title.setLetterSpacing(QFont::AbsoluteSpacing, 12);
        p.setFont(title);
        p.setPen(QColor(60, 40, 40));
        p.drawText(QRectF(28 * kMm, 14 * kMm, 540, 11 * kMm), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("居民身份证"));
        p.setFont(f);
        p.setPen(QColor(30, 90, 150));
        at(18.5, 38.5, QStringLiteral("签发机关"));
        at(18.5, 45.5, QStringLiteral("有效期限"));
        // A plain red ring 150 pixels across; without a brush only its outline is drawn.
        p.setPen(QPen(QColor(190, 60, 50), 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(13 * kMm, 14 * kMm), 7.5 * kMm, 7.5 * kMm);
    }
}

// Draws with whatever pen the painter has. The box is 800 pixels wide in place of the layout's
// width, which gives long text room on a single line.
void Line(QPainter& p, CardItem item, const QString& text, const QFont& font, QPointF shift)
{
    const cardtool::RectF r = cardtool::LayoutMm(item);
    p.setFont(font);
    p.drawText(QRectF(r.x * kMm + shift.x(), r.y * kMm + shift.y(), 800, r.height * kMm),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The address in lines of `perLine` characters, `pitch` pixels apart.
void Address(QPainter& p, const std::string& address, const QFont& font, int perLine, double pitch, QPointF shift)
{
    const cardtool::RectF r = cardtool::LayoutMm(CardItem::Address);
    const std::u32string all = DecodeUtf8(address);
    p.setFont(font);
    // Counts characters, not bytes, and `substr` shortens the last piece: 25 characters at 11 per
    // line give 11, 11 and 3. An empty address draws nothing.
    for (size_t start = 0, line = 0; start < all.size(); start += size_t(perLine), ++line) {
        std::string text;
        for (char32_t c : all.substr(start, size_t(perLine)))
            text += EncodeUtf8(c);
        // Drawing at a point places the baseline, not the top of the text, so the first line is
        // lowered by 30 pixels from the top of the layout box.
        p.drawText(QPointF(r.x * kMm + shift.x(), r.y * kMm + shift.y() + 30 + double(line) * pitch),
                   QString::fromStdString(text));
    }
}

void Portrait(QPainter& p, std::mt19937& rng)
{
    const cardtool::RectF r = cardtool::LayoutMm(CardItem::Portrait);
    const QRectF box(r.x * kMm, r.y * kMm, r.width * kMm, r.height * kMm);
    // Saving and restoring keeps the clip, pen and brush set here from affecting later drawing;
    // the clip holds the figure inside its box.
    p.save();
    p.setClipRect(box);
    p.fillRect(box, QColor(235, 240, 245));
    QRadialGradient face(box.center() - QPointF(0, 40), 90);
    const int skin = int(Uniform(rng, 160, 230));
    // Fixed ratios keep the hue while the brightness varies: 200 gives (200, 170, 144) in the
    // middle and (160, 130, 110) at the rim.
    face.setColorAt(0, QColor(skin, skin * 85 / 100, skin * 72 / 100));
    face.setColorAt(1, QColor(skin * 8 / 10, skin * 65 / 100, skin * 55 / 100));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 70));
    p.drawEllipse(QRectF(box.x() + 10, box.y() + 240, box.width() - 20, 200));
    p.setBrush(face);
    p.drawEllipse(QRectF(box.x() + 80, box.y() + 55, 110, 150));
    p.restore();
}

}  // namespace

// Renders a single side. Front and back are separate calls with a style each, so the two sides of
// one card can differ in face and ink.
cv::Mat RenderVariedCard(const CardIdentity& c, bool front, std::mt19937& rng, CardFaces faces)
{
    QImage card(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&card);
    Background(p, front, rng);
    Labels(p, front);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Style style = RandomStyle(rng, faces);
    // Must follow `Labels`, which leaves its own colour on the painter.
    p.setPen(style.ink);
    // One shift for all the text fields, at most half a millimetre, so they move together against
    // the labels.
    const QPointF shift(Uniform(rng, -5, 5), Uniform(rng, -4, 4));
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    if (front) {
        // Long names such as 阿依古丽·艾买提, with eight characters, grow by only 2 pixels so that they
        // take less room; short ones grow by 6.
        const int nameSize = DecodeUtf8(c.name).size() > 5 ? style.size + 2 : style.size + 6;
        Line(p, CardItem::Name, q(c.name), Font(style, nameSize), shift);
        const QFont field = Font(style, style.size);
        Line(p, CardItem::Sex, q(c.sex), field, shift);
        Line(p, CardItem::Nation, q(c.nation), field, shift);
        Line(p, CardItem::BirthYear, QString::number(c.birthYear), field, shift);
        Line(p, CardItem::BirthMonth, QString::number(c.birthMonth), field, shift);
        Line(p, CardItem::BirthDay, QString::number(c.birthDay), field, shift);
        // The card's printer fills each address line with a fixed number of characters.
        const int perLine = style.size + style.spacing > 30 ? 10 : 11;
        // Wide characters get the shorter line: size 28 with spacing 2.5 makes 30.5 and so 10 per
        // line, size 30 with no spacing 11. Thirty characters fill three lines either way.
        Address(p, c.address, field, perLine, Uniform(rng, 36, 40), shift);
        QFont digits(QStringLiteral("DejaVu Sans Mono"));
        digits.setPixelSize(int(Uniform(rng, 31, 35)));
        digits.setLetterSpacing(QFont::AbsoluteSpacing, Uniform(rng, 1, 4));
        digits.setBold(style.bold);
        Line(p, CardItem::IdNumber, q(c.idNumber), digits, shift);
        Portrait(p, rng);
    } else {
        const QFont field = Font(style, style.size);
        Line(p, CardItem::Authority, q(c.authority), field, shift);
        Line(p, CardItem::Validity, q(c.validFrom + "-" + c.validTo), field, shift);
    }
    // Ends painting before the image is read for conversion.
    p.end();
    return ImageToMat(card);
}

}  // namespace pell::cardgen
