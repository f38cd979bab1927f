/*
 * Draws a document page with Qt on a canvas of 1200 × 1600 and turns it into a flawed colour
 * photograph of 480 × 640 with OpenCV. PhonePage picks font, type size and paper, lets one of four
 * layouts paint the canvas, and hands the pixels to the camera steps. One random generator runs by
 * reference through layout and camera, so a draw added or removed anywhere shifts what follows it.
 * Layouts give type sizes in photograph pixels and multiply by kDraw for canvas pixels. The
 * painter's pen and font also carry over from one call to the next, and several drawing calls rely
 * on that.
 */
#include "bench/orientation/PhonePages.h"

#include "bench/orientation/HardPages.h"
#include "bench/pages/PageGenerator.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace pell {
namespace {

using Rng = std::mt19937;

// `lo` is included and `hi` is not; the two may be equal.
double U(Rng& r, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(r); }
// Both ends are included, unlike in U: I(rng, 0, 1) is a coin toss, and an index into a list must
// stop at size - 1.
int I(Rng& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

// The page is drawn this many times larger than the photograph it becomes.
constexpr double kDraw = 2.5;
// Width first. The canvas is this size times kDraw, so both have the same proportions and the
// final reduction doesn't distort the letters.
const cv::Size kPhoto(480, 640);

// Words of notices, manuals and reports, drawn at random into lines.
const char* const kWords =
    "the device must be kept dry and away from heat while it is charging a full charge takes about two hours "
    "press and hold the power button until the light turns green then release it and wait for the sound "
    "members of the committee agreed that the budget for the coming year should include repairs to the "
    "library roof new shelving for the reading room and a survey of the collection of maps and letters "
    "your order was shipped today please keep this notice with your records if any item is missing or "
    "damaged contact our office within thirty days quoting the reference number printed below "
    "Monday Tuesday Friday January August Street Road London Bristol Total Amount Date Name Phone";

// The pieces join into one string, so each but the last ends in a space; without it the words on
// either side of a join would run together.
const char* const kBookWords =
    "Whereupon the good knight took leave of the abbot and rode forth through the forest until he came "
    "unto a fair castle where dwelt a lady of great renown who bade him welcome and asked of him what "
    "tidings he brought from the court of the king his master and he told her all that had befallen "
    "since the feast of Pentecost how the herald had cried the tournament and how many a worthy man "
    "had been overthrown in the lists";

// Repeated words stay in the list, so a word that occurs often in the text is also drawn more
// often. Skipping empty parts keeps Line from drawing an empty word.
QStringList Words(const char* text) { return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts); }

// Adds random words until the next one would pass `width`, then drops that word and returns what
// came before. `words` must not be empty, since the index is drawn from 0 to size - 1.
QString Line(Rng& rng, const QStringList& words, const QFontMetrics& metrics, int width)
{
    QString line;
    for (;;) {
        const QString& word = words[I(rng, 0, int(words.size()) - 1)];
        const QString next = line.isEmpty() ? word : line + ' ' + word;
        // A first word that is too wide by itself is returned all the same, so the result has at
        // least one word but can be wider than `width`.
        if (metrics.horizontalAdvance(next) > width)
            return line.isEmpty() ? word : line;
        line = next;
    }
}

// A paragraph of lines in `box`; some words underlined in blue as links when asked.
// Returns the y below the last line.
int Paragraphs(QPainter& painter, Rng& rng, const QStringList& words, const QFont& font, const QRect& box,
               bool links, QColor ink)
{
    const QFontMetrics metrics(font);
    // The line spacing is drawn once per call, so it stays even within a block: a font 36 px high
    // gets 36 to 45 px from line to line.
    const int step = metrics.height() + I(rng, 0, metrics.height() / 4);
    int y = box.top();
    // A line is drawn only if its full height fits. A box that is too low, or even of negative
    // height, gets no text and its top comes back as the result; callers use this when little room
    // is left.
    while (y + metrics.height() <= box.bottom()) {
        // About one line in six closes a paragraph: it is cut to 25 to 75 % of the width and
        // followed by half a line of extra space.
        const bool last = I(rng, 0, 5) == 0;
        const int width = last ? box.width() * I(rng, 25, 75) / 100 : box.width();
        const QString text = Line(rng, words, metrics, width);
        int x = box.left();
        // Words are placed one at a time because each may need its own font and pen. The underline
        // doesn't change a word's advance, so the plain font's metrics serve for links too.
        for (const QString& word : text.split(' ')) {
            QFont f = font;
            // Without `links` no number is drawn here, so switching links on also changes the
            // words of the lines that follow.
            const bool link = links && I(rng, 0, 9) == 0;
            f.setUnderline(link);
            painter.setFont(f);
            painter.setPen(link ? QColor(20, 40, 170) : ink);
            painter.drawText(x, y + metrics.ascent(), word);
            x += metrics.horizontalAdvance(word + ' ');
        }
        y += last ? step * 3 / 2 : step;
    }
    // The last word may have been a blue link. Callers go on drawing with the pen left here, such
    // as the heading "History" in Article and the subject line in Letter, where the pen was white
    // before.
    painter.setFont(font);
    painter.setPen(ink);
    return y;
}

QFont Font(const QString& family, double finalPx, bool bold = false, bool italic = false)
{
    QFont font(family);
    // `finalPx` is the size in the photograph: 12 becomes 30 on the canvas.
    font.setPixelSize(std::max(4, int(std::lround(finalPx * kDraw))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A photograph: soft colour areas and a few dark shapes.
void Photograph(QPainter& painter, Rng& rng, const QRect& frame)
{
    cv::Mat small(4, 4, CV_8UC3);
    // Sixteen random colours, enlarged with cubic interpolation, blend into soft patches without
    // hard edges.
    cv::randu(small, cv::Scalar(20, 20, 20), cv::Scalar(230, 230, 230));
    cv::Mat big;
    cv::resize(small, big, cv::Size(frame.width(), frame.height()), 0, 0, cv::INTER_CUBIC);
    cv::Mat rgb;
    cv::cvtColor(big, rgb, cv::COLOR_BGR2RGB);
    // The QImage only borrows the pixels of `rgb`, which must outlive the call. The step is passed
    // because QImage would otherwise expect rows padded to 4 bytes.
    painter.drawImage(frame.topLeft(), QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888));
    painter.save();
    // The ellipses may be centred as low as the bottom edge and so reach out of the frame; the
    // clip cuts them there. The restore below lifts it, or the text drawn next would be cut off as
    // well.
    painter.setClipRect(frame);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        const int shade = I(rng, 10, 90);
        painter.setBrush(QColor(shade, shade, shade + 10));
        painter.drawEllipse(QPointF(frame.left() + U(rng, 0.1, 0.9) * frame.width(),
                                    frame.top() + U(rng, 0.2, 1.0) * frame.height()),
                            U(rng, 0.05, 0.3) * frame.width(), U(rng, 0.05, 0.3) * frame.height());
    }
    painter.restore();
}

// A woodcut: black ground cut by white strokes, in a heavy frame.
void Woodcut(QPainter& painter, Rng& rng, const QRect& frame, QColor ink)
{
    painter.save();
    painter.fillRect(frame, ink);
    // The clip lies 10 canvas pixels inside the filled frame, so no stroke reaches the border,
    // which remains as a solid edge of ink.
    painter.setClipRect(frame.adjusted(int(4 * kDraw), int(4 * kDraw), -int(4 * kDraw), -int(4 * kDraw)));
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor paper(235, 225, 200);
    // Sky cut in long strokes, ground in short ones, a house in the middle.
    painter.setPen(QPen(paper, kDraw * U(rng, 0.8, 1.4)));
    // The gap is drawn anew for each stroke: 5, 7 or 10 canvas pixels (7.5 is cut to 7). It can't
    // be 0, so the loop ends.
    for (int y = frame.top(); y < frame.top() + frame.height() / 2; y += int(kDraw * I(rng, 2, 4)))
        painter.drawLine(frame.left(), y, frame.right(), y + I(rng, -8, 8));
    for (int i = 0; i < 120; ++i) {
        const QPointF p(frame.left() + U(rng, 0, 1) * frame.width(), frame.top() + U(rng, 0.55, 1) * frame.height());
        painter.drawLine(p, p + QPointF(U(rng, 4, 12) * kDraw, U(rng, -2, 2) * kDraw));
    }
    QPainterPath house;
    // The house fits the frame at its largest: the ridge is 1.6 × 0.35 = 0.56 of the height above
    // a base at 0.75, which leaves 0.19 above it, and the walls stay between 0.15 and 0.85 of the
    // width.
    const double cx = frame.left() + U(rng, 0.3, 0.7) * frame.width(), base = frame.top() + 0.75 * frame.height();
    const double w = frame.width() * U(rng, 0.15, 0.3), h = frame.height() * U(rng, 0.2, 0.35);
    house.moveTo(cx - w / 2, base);
    house.lineTo(cx - w / 2, base - h);
    house.lineTo(cx, base - h * 1.6);
    house.lineTo(cx + w / 2, base - h);
    house.lineTo(cx + w / 2, base);
    house.closeSubpath();
    // Filled after the sky and ground so that it covers their strokes; the ink lines across the
    // walls must come later still. They start at the eaves, so the roof stays plain.
    painter.fillPath(house, paper);
    painter.setPen(QPen(ink, kDraw));
    for (double y = base - h; y < base; y += kDraw * 3)
        painter.drawLine(QPointF(cx - w / 2, y), QPointF(cx + w / 2, y));
    painter.restore();
}

// Works down the page with `y`, each block starting where the one above ended. `canvas` is read
// only for its size; the drawing goes through `painter`.
void Letter(QPainter& painter, Rng& rng, const QImage& canvas, const QString& family, double body, std::string& name)
{
    const QStringList words = Words(kWords);
    const QColor ink(I(rng, 10, 40), I(rng, 10, 40), I(rng, 10, 50));
    const int margin = int(canvas.width() * U(rng, 0.07, 0.11));
    // A dark header bar with the sender's name in white.
    const int barHeight = int(body * kDraw * U(rng, 2.4, 3.2));
    const QColor bar(I(rng, 20, 90), I(rng, 30, 90), I(rng, 60, 140));
    painter.fillRect(QRect(0, margin / 2, canvas.width(), barHeight), bar);
    painter.setFont(Font(family, body * U(rng, 1.6, 2.0), true));
    painter.setPen(QColor(250, 250, 250));
    painter.drawText(QRect(margin, margin / 2, canvas.width() - 2 * margin, barHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, I(rng, 0, 1) ? "Northfield Supplies" : "City Library Trust");
    int y = margin / 2 + barHeight + int(body * kDraw * 2);
    // Address block, date, subject in bold, body, a framed table of amounts.
    const QFont text = Font(family, body);
    y = Paragraphs(painter, rng, words, text, QRect(margin, y, canvas.width() / 2, int(body * kDraw * 5)), false, ink);
    painter.setFont(Font(family, body * U(rng, 1.2, 1.5), true));
    // This `y` is the baseline, not the top of the text, hence the two body sizes added to clear
    // the address block.
    painter.drawText(margin, y + int(body * kDraw * 2), "Re: your order of 12 March");
    y += int(body * kDraw * 3.5);
    // The table starts 30 to 45 % of the way down the remaining space: with `y` at 600 of 1600,
    // between 900 and 1050. The body text fills the gap and stops 20 px short of it.
    const int tableTop = y + (canvas.height() - y) * I(rng, 30, 45) / 100;
    y = Paragraphs(painter, rng, words, text, QRect(margin, y, canvas.width() - 2 * margin, tableTop - y - 20), false,
                   ink);
    const int rows = I(rng, 3, 5), rowHeight = int(body * kDraw * 1.8);
    const QRect table(margin, tableTop, canvas.width() - 2 * margin, rows * rowHeight);
    painter.setPen(QPen(ink, std::max(1.0, kDraw * 0.6)));
    painter.drawRect(table);
    for (int r = 1; r < rows; ++r)
        painter.drawLine(table.left(), table.top() + r * rowHeight, table.right(), table.top() + r * rowHeight);
    const int split = table.left() + table.width() * 2 / 3;
    painter.drawLine(split, table.top(), split, table.bottom());
    painter.setFont(text);
    for (int r = 0; r < rows; ++r) {
        const QRect cell(table.left() + 10, table.top() + r * rowHeight, split - table.left() - 20, rowHeight);
        painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, Line(rng, words, QFontMetrics(text), cell.width() / 2));
        // Amounts run from 1.00 to 99.99, with two decimals even for round values: 1250 gives
        // 12.50. Right alignment puts the decimals under each other.
        painter.drawText(QRect(split, cell.top(), table.right() - split - 10, rowHeight), Qt::AlignVCenter | Qt::AlignRight,
                         QString::number(I(rng, 100, 9999) / 100.0, 'f', 2));
    }
    // Fills what is left down to the bottom margin.
    Paragraphs(painter, rng, words, text,
               QRect(margin, table.bottom() + rowHeight, canvas.width() - 2 * margin, canvas.height() - margin - table.bottom() - rowHeight),
               false, ink);
    name = "letter";
}

void Article(QPainter& painter, Rng& rng, const QImage& canvas, const QString& family, double body, std::string& name)
{
    const QStringList words = Words(kWords);
    const QColor ink(I(rng, 0, 30), I(rng, 0, 30), I(rng, 0, 30));
    const int margin = int(canvas.width() * U(rng, 0.05, 0.09));
    painter.setPen(ink);
    // A running head in small type, the title, a rule.
    painter.setFont(Font(family, body * 0.85));
    painter.drawText(margin, margin, "Encyclopedia of everyday things");
    const QFont title = Font(family, body * U(rng, 2.2, 3.0), I(rng, 0, 1) == 1);
    painter.setFont(title);
    // Both this and the running head's position are baselines, so the title is moved down by 1.3
    // times its own height to keep it clear of the head.
    const int titleBase = margin + int(QFontMetrics(title).height() * 1.3);
    painter.drawText(margin, titleBase, I(rng, 0, 1) ? "Lighthouse" : "Printing press");
    painter.setPen(QPen(QColor(150, 150, 150), kDraw * 0.5));
    painter.drawLine(margin, titleBase + 12, canvas.width() - margin, titleBase + 12);
    painter.setPen(ink);
    // Text in the left column; an infobox with a photograph at the right.
    const int columnTop = titleBase + int(body * kDraw * 2);
    const int boxWidth = int((canvas.width() - 2 * margin) * U(rng, 0.35, 0.45));
    // The box sets the height of the upper half: the left column gets the same top and height, and
    // the section below starts from the box's bottom edge, so text and box don't overlap.
    const QRect box(canvas.width() - margin - boxWidth, columnTop, boxWidth, int(canvas.height() * U(rng, 0.35, 0.5)));
    painter.setPen(QPen(QColor(I(rng, 60, 140), I(rng, 60, 140), I(rng, 60, 140)), kDraw * 0.5));
    painter.fillRect(box, QColor(242, 243, 248));
    painter.drawRect(box);
    // An eighth of the width is left free on each side, which centres the photograph in the box.
    const QRect photo(box.left() + box.width() / 8, box.top() + box.height() / 12, box.width() * 3 / 4, box.height() / 3);
    Photograph(painter, rng, photo);
    const QFont small = Font(family, body * 0.9);
    // Starts one body size below the photograph and ends one above the box's lower edge, which is
    // why the height subtracts two.
    Paragraphs(painter, rng, words, small,
               QRect(box.left() + 12, photo.bottom() + int(body * kDraw), box.width() - 24, box.bottom() - photo.bottom() - int(body * kDraw * 2)),
               true, ink);
    const QFont text = Font(family, body);
    Paragraphs(painter, rng, words, text, QRect(margin, columnTop, box.left() - margin - int(body * kDraw), box.height()),
               true, ink);
    // A section heading and text across the page below.
    painter.setFont(Font(family, body * U(rng, 1.5, 2.0), true));
    painter.drawText(margin, box.bottom() + int(body * kDraw * 3), "History");
    Paragraphs(painter, rng, words, text,
               QRect(margin, box.bottom() + int(body * kDraw * 4), canvas.width() - 2 * margin, canvas.height() - margin - box.bottom() - int(body * kDraw * 4)),
               true, ink);
    name = "article";
}

void Book(QPainter& painter, Rng& rng, const QImage& canvas, const QString& family, double body, std::string& name)
{
    const QStringList words = Words(kBookWords);
    const QColor ink(I(rng, 30, 60), I(rng, 20, 40), I(rng, 10, 30));
    const int margin = int(canvas.width() * U(rng, 0.08, 0.12));
    painter.setPen(ink);
    QFont head = Font(family, body * 0.9, false, true);
    painter.setFont(head);
    painter.drawText(QRect(margin, margin / 2, canvas.width() - 2 * margin, int(body * kDraw * 2)), Qt::AlignHCenter,
                     "THE BOOK OF THE KNIGHT");
    painter.drawText(canvas.width() - margin - 60, margin / 2 + int(body * kDraw * 1.2), QString::number(I(rng, 12, 240)));
    // The woodcut at the top or in the middle, then the text with a large initial.
    const int cutHeight = int(canvas.height() * U(rng, 0.22, 0.35));
    // At the top the woodcut starts exactly at `textTop`; otherwise it sits around the middle.
    // With a cut 450 px high that is 800 - 150 = 650, which leaves room for text above. The test
    // further down tells the two cases apart by this distance.
    const int cutTop = I(rng, 0, 1) ? margin + int(body * kDraw * 3) : canvas.height() / 2 - cutHeight / 3;
    // Indent and width vary separately, so the right edge can lie up to 80 px inside the margin or
    // 40 px past it. The margin is about 96 px or more, so the cut stays on the page.
    const QRect cut(margin + I(rng, 0, 40), cutTop, canvas.width() - 2 * margin - I(rng, 0, 80), cutHeight);
    Woodcut(painter, rng, cut, ink);
    const QFont text = Font(family, body);
    const int lineHeight = QFontMetrics(text).height();
    const int textTop = margin + int(body * kDraw * 3);
    // The initial: three lines high.
    const QFont initial = Font(family, body * 3.2);
    // Fills the text width from `top` to `bottom`. The initial is set only if more than four lines
    // of height are available, since it and the gap under it take three and a half.
    auto column = [&](int top, int bottom, bool withInitial) {
        int left = margin;
        if (withInitial && bottom - top > 4 * lineHeight) {
            painter.setFont(initial);
            painter.drawText(margin, top + QFontMetrics(initial).ascent() - lineHeight / 3, "W");
            // The text beside the initial starts 8 px right of the letter; the text after it goes
            // back to the margin.
            left += QFontMetrics(initial).horizontalAdvance("W") + 8;
            Paragraphs(painter, rng, words, text, QRect(left, top, canvas.width() - margin - left, 3 * lineHeight), false,
                       ink);
            top += 3 * lineHeight + lineHeight / 2;
        }
        if (bottom > top)
            Paragraphs(painter, rng, words, text, QRect(margin, top, canvas.width() - 2 * margin, bottom - top), false, ink);
    };
    // With the woodcut in the middle the text is split around it and only the upper part opens
    // with an initial. With the woodcut on top all text goes below and the initial goes there.
    if (cutTop > textTop + lineHeight * 2) {
        column(textTop, cut.top() - lineHeight, true);
        column(cut.bottom() + lineHeight, canvas.height() - margin, false);
    } else {
        column(cut.bottom() + lineHeight, canvas.height() - margin, true);
    }
    name = "book";
}

void Form(QPainter& painter, Rng& rng, const QImage& canvas, const QString& family, double body, std::string& name)
{
    const QStringList words = Words(kWords);
    const QColor ink(I(rng, 0, 40), I(rng, 0, 40), I(rng, 0, 40));
    const int margin = int(canvas.width() * U(rng, 0.06, 0.1));
    painter.setPen(ink);
    const QFont title = Font(family, body * U(rng, 1.8, 2.4), true);
    painter.setFont(title);
    painter.drawText(margin, margin + QFontMetrics(title).ascent(), "Application form");
    int y = margin + QFontMetrics(title).height() * 2;
    const QFont caption = Font(family, body * 0.9);
    const QFont text = Font(family, body);
    const char* const sections[] = {"Personal details", "Address", "Payment", "Declaration"};
    for (const char* section : sections) {
        // A section is begun only if at least eight body sizes remain above the bottom margin, 240
        // px for a body of 12. The sections come in fixed order, so the later ones are dropped
        // first.
        if (y > canvas.height() - margin - int(body * kDraw * 8))
            break;
        // A section bar: white bold words on a dark ground.
        const int barHeight = int(body * kDraw * U(rng, 1.8, 2.4));
        painter.fillRect(QRect(margin, y, canvas.width() - 2 * margin, barHeight), QColor(I(rng, 20, 70), I(rng, 20, 70), I(rng, 20, 70)));
        painter.setFont(Font(family, body * U(rng, 1.1, 1.4), true));
        painter.setPen(Qt::white);
        painter.drawText(QRect(margin + 12, y, canvas.width() - 2 * margin, barHeight), Qt::AlignVCenter, section);
        // The section title was drawn in white; without this change the labels, frames and check
        // boxes below would be white on light paper.
        painter.setPen(QPen(ink, kDraw * 0.5));
        y += barHeight + int(body * kDraw * 0.8);
        // Framed fields with a label above each; a few check boxes.
        for (int row = 0; row < I(rng, 2, 3); ++row) {
            // Each row has its own number of equal fields. There are two or three rows, as the
            // loop draws its bound again at every test: rows 0 and 1 pass either way, row 2 only
            // on a 3.
            const int fields = I(rng, 1, 3);
            const int fieldWidth = (canvas.width() - 2 * margin) / fields;
            for (int f = 0; f < fields; ++f) {
                painter.setFont(caption);
                painter.drawText(margin + f * fieldWidth, y + QFontMetrics(caption).ascent(),
                                 Line(rng, words, QFontMetrics(caption), fieldWidth / 2));
                // The 20 px taken off the width separate neighbouring fields. For a body of 12 the
                // field is 54 px high and starts 4 px under its label, so 20 of the 78 px added
                // below the label remain free before the next row.
                const QRect field(margin + f * fieldWidth, y + QFontMetrics(caption).height() + 4, fieldWidth - 20,
                                  int(body * kDraw * 1.8));
                painter.drawRect(field);
                painter.setFont(text);
                painter.drawText(field.adjusted(8, 0, 0, 0), Qt::AlignVCenter,
                                 Line(rng, words, QFontMetrics(text), field.width() * 2 / 3));
            }
            y += QFontMetrics(caption).height() + int(body * kDraw * 2.6);
        }
        const int boxSide = int(body * kDraw);
        for (int c = 0; c < 2; ++c) {
            painter.drawRect(margin, y, boxSide, boxSide);
            painter.setFont(text);
            // The baseline is level with the bottom of the box, so the words stand on the same
            // line as the box.
            painter.drawText(margin + boxSide * 2, y + boxSide, Line(rng, words, QFontMetrics(text), canvas.width() / 2));
            y += boxSide * 2;
        }
        y += int(body * kDraw);
    }
    // If the sections have used up the page, the height is negative and nothing is drawn.
    Paragraphs(painter, rng, words, Font(family, body * 0.85), QRect(margin, y, canvas.width() - 2 * margin, canvas.height() - margin - y),
               false, ink);
    name = "form";
}

// The photograph of `page` (drawn kDraw times too large): a slight perspective, light
// falling off towards a corner, scaled to 480 × 640, defocus or shake, the phone's
// sharpening, colour noise and strong compression.
cv::Mat Photographed(Rng& rng, const cv::Mat& page)
{
    const float w = float(page.cols), h = float(page.rows);
    const float d = float(U(rng, 0.0, 0.025));
    const cv::Point2f from[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    cv::Point2f to[4];
    // Each corner moves on its own by at most 2.5 % of the page, 30 canvas pixels across or 12 in
    // the photograph. `from` and `to` must list the corners in the same order.
    for (int i = 0; i < 4; ++i)
        to[i] = from[i] + cv::Point2f(float(U(rng, -d, d)) * w, float(U(rng, -d, d)) * h);
    cv::Mat warped;
    // Where a corner moved inwards, the edge colour is repeated outwards; a constant border would
    // show as black wedges. Warping at canvas size, before the reduction, costs the letters less
    // sharpness.
    cv::warpPerspective(page, warped, cv::getPerspectiveTransform(from, to), page.size(), cv::INTER_LINEAR,
                        cv::BORDER_REPLICATE);
    cv::Mat photo;
    // Area averaging blends about 2.5 × 2.5 canvas pixels into each pixel, so thin strokes turn
    // grey instead of dropping out.
    cv::resize(warped, photo, kPhoto, 0, 0, cv::INTER_AREA);
    // Light: brightest near one point, darker by up to a third away from it.
    cv::Mat light(photo.size(), CV_32FC1);
    const cv::Point2f bright(float(U(rng, 0, kPhoto.width)), float(U(rng, 0, kPhoto.height)));
    const double falloff = U(rng, 0.1, 0.35);
    // 800 is the diagonal of a 480 × 640 picture, so the loss never exceeds `falloff`. With 0.3, a
    // pixel 400 away from the bright point keeps 0.85 of its light.
    for (int y = 0; y < light.rows; ++y)
        for (int x = 0; x < light.cols; ++x)
            light.at<float>(y, x) = float(1.0 - falloff * cv::norm(cv::Point2f(float(x), float(y)) - bright) / 800.0);
    cv::Mat f, light3;
    cv::merge(std::vector<cv::Mat>{light, light, light}, light3);
    // The picture stays in floating point until the end, so values that sharpening and noise push
    // below 0 or above 255 aren't clipped between steps.
    photo.convertTo(f, CV_32FC3);
    f = f.mul(light3);
    // Defocus (a small disc) or shake (a short line).
    cv::Mat kernel;
    if (I(rng, 0, 1)) {
        const int r = I(rng, 1, 2);
        kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * r + 1, 2 * r + 1));
    } else {
        const int length = I(rng, 1, 3);
        kernel = cv::Mat::zeros(length * 2 + 1, length * 2 + 1, CV_8UC1);
        // Half a turn covers all directions, as the line runs both ways from the centre. With
        // length 3 and an angle of 0.5 the offsets are cut to 2 and 1, giving a line from (1, 2)
        // to (5, 4) in a 7 × 7 kernel.
        const double a = U(rng, 0, CV_PI);
        cv::line(kernel, cv::Point(length, length) - cv::Point(int(std::cos(a) * length), int(std::sin(a) * length)),
                 cv::Point(length, length) + cv::Point(int(std::cos(a) * length), int(std::sin(a) * length)), 1);
    }
    // The weights must add up to 1, or the blur would change the brightness. The centre cell is
    // set in both cases, so the sum isn't 0.
    kernel.convertTo(kernel, CV_32FC1, 1.0 / cv::sum(kernel)[0]);
    cv::Mat soft;
    cv::filter2D(f, soft, -1, kernel);
    cv::GaussianBlur(soft, soft, cv::Size(0, 0), 0.6);
    // Sharpening: the phone's unsharp mask.
    cv::Mat blurred;
    cv::GaussianBlur(soft, blurred, cv::Size(0, 0), 1.5);
    const double amount = U(rng, 0.2, 0.9);
    // The weights add up to 1, so even areas keep their value and only edges gain contrast: with
    // an amount of 0.5, a pixel of 100 whose surroundings average 120 drops to 150 - 60 = 90.
    f = soft * (1.0 + amount) - blurred * amount;
    cv::Mat noise(f.size(), CV_32FC3);
    // Seeding from `rng` ties the noise to the page's own random sequence. The three channels get
    // separate values, which makes the noise coloured, and it is added after sharpening so as not
    // to be amplified.
    cv::RNG noiseRng(uint64_t(rng()) << 32 | rng());
    noiseRng.fill(noise, cv::RNG::NORMAL, 0.0, U(rng, 2, 7));
    f += noise;
    cv::Mat out;
    // Rounds and clamps to 0…255.
    f.convertTo(out, CV_8UC3);
    return JpegRoundTrip(out, I(rng, 35, 75));
}

}  // namespace

// Keep `kind` within 0…3: the layout goes by kind % 4, but the book's fonts and paper by kind == 2
// alone, so 6 would give a book page with the other pages' fonts and paper.
cv::Mat PhonePage(uint32_t seed, int kind, std::string& label)
{
    Rng rng(seed);
    const QString families[] = {"DejaVu Sans Condensed", "Liberation Serif", "DejaVu Serif Condensed", "Liberation Sans",
                                "DejaVu Sans", "Liberation Mono"};
    // The 5 is the last index of `families` and must grow with the list. Qt substitutes another
    // font for a family that isn't installed, while the label still names the one asked for.
    const QString family = kind == 2 ? (I(rng, 0, 1) ? "Liberation Serif" : "DejaVu Serif")
                                     : families[size_t(I(rng, 0, 5))];
    // Body text whose capitals are about 7 to 10 px high in the photograph.
    const double body = U(rng, 10.0, 14.0);
    QImage canvas(int(kPhoto.width * kDraw), int(kPhoto.height * kDraw), QImage::Format_RGB888);
    canvas.fill(kind == 2 ? QColor(I(rng, 220, 240), I(rng, 205, 225), I(rng, 165, 195))
                          : QColor(I(rng, 235, 255), I(rng, 235, 255), I(rng, 230, 255)));
    std::string kindName;
    {
        // The inner block ends the painter before the canvas is read for the photograph.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        switch (kind % 4) {
        case 0: Letter(painter, rng, canvas, family, body, kindName); break;
        case 1: Article(painter, rng, canvas, family, body, kindName); break;
        case 2: Book(painter, rng, canvas, family, body, kindName); break;
        default: Form(painter, rng, canvas, family, body, kindName); break;
        }
    }
    // The size is cut to a whole number, so 13.8 is shown as 13; it is the type size in the
    // photograph, not the height of the capitals.
    label = kindName + " " + family.toStdString() + " " + std::to_string(int(body)) + " px";
    return Photographed(rng, BgrFromQImage(canvas));
}

}  // namespace pell
