// Draws the ID card tool's two card backgrounds, img/bk1.png (front) and
// img/bk2.png (back): 856 × 540 pixels (85.6 × 54 mm at 254 DPI), pale security
// pattern, the printed labels at their places of the card layout, and on the back a
// title and a simple star emblem of our own design.
// Usage: make_card_backgrounds <output folder>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// 856 and 540 pixels at 10 per millimetre are the card's 85.6 × 54 mm; the three constants have to
// change together.
constexpr int kWidth = 856, kHeight = 540;
constexpr double kMm = 10;  // pixels per millimetre
const QColor kLabel(60, 110, 170);

// The ground shared by both sides: a diagonal gradient between the two colours with thin waves
// drawn over it.
QImage Blank(QColor top, QColor bottom)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.setDotsPerMeterX(10000);  // 254 DPI: the 7.5 pt export font then has the card's own size
    img.setDotsPerMeterY(10000);
    QPainter p(&img);
    QLinearGradient g(0, 0, kWidth, kHeight);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(img.rect(), g);
    // Fine guilloche: interleaved sine waves in a pale tint.
    p.setRenderHint(QPainter::Antialiasing);
    // The line colour is the top colour made slightly darker, 236, 244, 250 becoming 218, 234,
    // 246. The top colour's channels must be at least 18, 10 and 4, or the result falls out of
    // range.
    p.setPen(QPen(QColor(top.red() - 18, top.green() - 10, top.blue() - 4), 1));
    for (int k = 0; k < 36; ++k) {
        QPainterPath path;
        // 856 is a multiple of 4, so the last point falls exactly on the right edge.
        for (int x = 0; x <= kWidth; x += 4) {
            // Base lines are 16 pixels apart and the waves swing up to 14 either way, so
            // neighbours with shifted phases can interlace. The last one runs around 560, below
            // the 540-pixel edge, and the pattern therefore reaches the bottom.
            const double y = k * 16 + 9 * std::sin(x / 38.0 + k * 0.7) + 5 * std::sin(x / 11.0);
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.drawPath(path);
    }
    return img;
}

// Position and height are in millimetres, but the width is a fixed 400 pixels. The text is centred
// on the height, so a larger font grows evenly up and down.
void Label(QPainter& p, double xMm, double yMm, double hMm, const QString& text, int pixelSize = 26)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(kLabel);
    p.drawText(QRectF(xMm * kMm, yMm * kMm, 400, hMm * kMm), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void Star(QPainter& p, QPointF centre, double outer, double inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // Ten points, 36° apart, alternate between the outer and inner radius. Starting at −90°
        // puts the first tip at the top, since y grows downwards.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
}

// Draws only the fixed labels and leaves gaps for the values the card renderer prints later. The
// coordinates are written out here and not taken from the layout table, so a field moved there
// needs its label moved here too.
QImage Front()
{
    QImage img = Blank(QColor(236, 244, 250), QColor(248, 240, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    Label(p, 5, 7.7, 4, QStringLiteral("姓 名"));
    Label(p, 5, 14.3, 4, QStringLiteral("性 别"));
    Label(p, 24, 14.3, 4, QStringLiteral("民 族"));
    Label(p, 5, 21, 4, QStringLiteral("出 生"));
    Label(p, 25.5, 21, 4, QStringLiteral("年"));
    Label(p, 35, 21, 4, QStringLiteral("月"));
    Label(p, 43.5, 21, 4, QStringLiteral("日"));
    Label(p, 5, 27.5, 4, QStringLiteral("住 址"));
    Label(p, 5, 44.5, 4, QStringLiteral("公民身份号码"));
    return img;
}

// Draws the emblem first, then the two title lines and the labels of the two fields on this side.
QImage Back()
{
    QImage img = Blank(QColor(244, 246, 236), QColor(236, 242, 250));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(13 * kMm, 14 * kMm);
    p.setPen(QPen(QColor(200, 40, 40), 6));
    p.setBrush(Qt::NoBrush);
    // The ring has a radius of 80 pixels and a pen of 6, so its inner edge is at 77; the star's
    // tips reach 60 and stay clear of it.
    p.drawEllipse(centre, 8 * kMm, 8 * kMm);
    // Without this the star would get the ring's thick red outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 170, 30));
    Star(p, centre, 6 * kMm, 2.4 * kMm);
    Label(p, 27, 5, 7, QStringLiteral("中华人民共和国"), 52);
    // The title is drawn directly because Label offers neither letter spacing nor another colour.
    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(80);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 14);
    p.setFont(title);
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(26 * kMm, 14 * kMm, 560, 11 * kMm), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("居民身份证"));
    Label(p, 18.5, 38.5, 4, QStringLiteral("签发机关"));
    Label(p, 18.5, 45.5, 4, QStringLiteral("有效期限"));
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    // A wrong call returns 2, a failed write 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Must be set before the application object exists, so that the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Saving does not create directories, so the folder has to exist. If the front cannot be
    // written, the back is not drawn at all.
    const bool ok = Front().save(folder + QStringLiteral("/bk1.png")) && Back().save(folder + QStringLiteral("/bk2.png"));
    if (!ok)
        std::fprintf(stderr, "could not write the backgrounds into %s\n", argv[1]);
    return ok ? 0 : 1;
}
