/*
 * Draws test pages at random, or reads them from a folder, and pairs each turned page with the
 * quarter turns that set it upright. One random engine per page is seeded from the run's seed and
 * the page index and passed by reference to the helpers, so adding, dropping or moving a draw
 * changes whatever is drawn after it on that page. Qt paints a clean page first, OpenCV then wears
 * it with skew, blur and noise, and TurnedPage turns it last and records the answer. Between the
 * steps a page is a BGR matrix, swapped to RGB where a QImage has to read it.
 */
#include "bench/orientation/HardPages.h"

#include "bench/orientation/PhonePages.h"

#include "bench/support/RealPages.h"

#include "bench/pages/PageGenerator.h"

#include <QFont>
#include <QFontMetrics>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace pell {
namespace {

using Rng = std::mt19937;

double U(Rng& r, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(r); }
// Both ends are included, unlike U, whose upper end is left out: I(rng, 0, 3) can pick the last of
// four titles.
int I(Rng& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

// Running prose in the manner of an old book and of an office letter; words are drawn
// from it at random, so lines read like text without repeating a page.
const char* const kProse =
    "It was upon the second morning of the journey that the travellers came within sight of the old "
    "town, which stood upon a hill above the river, and whose walls and towers were still to be seen "
    "much as they had been in the days of its greatness. The road wound slowly between fields of corn "
    "and orchards heavy with fruit, and the carriers walked beside their horses, talking of the fair "
    "that would be held in the market place when the harvest was gathered. Here and there a mill turned "
    "upon the stream, and the sound of its wheel was carried far across the meadows. Our company "
    "rested at an inn beneath the gate, where the host received them kindly and set before them bread "
    "and cheese and such wine as the country afforded. Please find enclosed the statement of your "
    "account for the period ending in March, together with a copy of the invoice and the receipt for "
    "the payment made at our branch office. Should you have any question about these documents, our "
    "service counter is open every weekday and the staff will be glad to help you with your enquiry.";

std::vector<QString> ProseWords()
{
    // Splitting at spaces alone leaves commas and full stops on their words, so random lines still
    // carry punctuation.
    std::vector<QString> words;
    for (const QString& w : QString::fromLatin1(kProse).split(' ', Qt::SkipEmptyParts))
        words.push_back(w);
    return words;
}

// Lines of words from `rng` that fit `width` in `metrics`; a paragraph ends now and
// then with a short line.
QString NextLine(Rng& rng, const QFontMetrics& metrics, int width)
{
    // The word list is built on the first call and shared by later ones; only the picks from it
    // depend on `rng`.
    static const std::vector<QString> words = ProseWords();
    // One line in seven is cut to 30 to 80 percent of the width: 700 pixels become 210 to 560.
    if (I(rng, 0, 6) == 0)
        width = width * I(rng, 30, 80) / 100;
    QString line;
    for (;;) {
        const QString& word = words[size_t(I(rng, 0, int(words.size()) - 1))];
        const QString next = line.isEmpty() ? word : line + ' ' + word;
        // The word that would overflow is dropped, not carried to the next line. A first word
        // wider than `width` is returned all the same, so a line is never empty and the loop ends
        // even in a very narrow column.
        if (metrics.horizontalAdvance(next) > width)
            return line.isEmpty() ? word : line;
        line = next;
    }
}

// Lines of text from `top` to `bottom` between `left` and `right`, skipping `hole`.
void DrawText(QPainter& painter, Rng& rng, const QFont& font, int left, int right, int top, int bottom,
              const QRect& hole = {})
{
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // The line gap is drawn once per call, so the spacing stays even within a block. A font height
    // of 24 gives 4 to 8 pixels of extra space, a step of 28 to 32.
    const int step = metrics.height() + std::max(1, metrics.height() / I(rng, 3, 6));
    // `y` is the baseline, as drawText expects: the ascent is added at the start and the descent
    // tested at the end, so no line crosses `top` or `bottom`.
    for (int y = top + metrics.ascent(); y + metrics.descent() < bottom; y += step) {
        const QRect band(left, y - metrics.ascent(), right - left, metrics.height());
        // The default `hole` is null and leaves the block undivided. A real one is widened by half
        // a step above and below, so that text keeps clear of the frame's edges.
        if (!hole.isNull() && band.intersects(hole.adjusted(0, -step / 2, 0, step / 2))) {
            // Text runs beside the illustration when there is room, else below it.
            const int room = hole.left() - left - metrics.height();
            // Only the space left of the hole is used, less one line height as a gap. A hole that
            // begins at the left margin makes `room` negative, and the line is left out.
            if (room > 6 * metrics.height())
                painter.drawText(left, y, NextLine(rng, metrics, room));
            continue;
        }
        painter.drawText(left, y, NextLine(rng, metrics, right - left));
    }
}

// An engraving: a framed scene of hatched hills, a tree of strokes and a sun of rays.
void DrawIllustration(QPainter& painter, Rng& rng, const QRect& frame)
{
    // The matching restore gives back the caller's pen and clip; OldBookPage draws its body text
    // with the same painter right afterwards and relies on its own ink colour.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 30, 25);
    painter.setPen(QPen(ink, std::max(2, frame.width() / 150)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    // The clip lies inside the border, so hatching, branches and rays that overshoot cannot paint
    // over the frame line or the text around it.
    painter.setClipRect(frame.adjusted(3, 3, -3, -3));
    // Sky: fine horizontal hatching, denser towards the top.
    painter.setPen(QPen(ink, 1));
    // The gap widens with depth: 3 pixels at the start, 7 at 100 pixels below the frame's top.
    for (int y = frame.top() + 4; y < frame.top() + frame.height() / 2; y += 3 + (y - frame.top()) / 25)
        painter.drawLine(frame.left(), y, frame.right(), y);
    // Hills: dark filled curves with slanted hatching over them.
    for (int hill = 0; hill < 3; ++hill) {
        QPainterPath path;
        // The hills start at 50, 65 and 80 percent of the frame's height and are painted from back
        // to front, each covering part of the one before.
        const int base = frame.top() + frame.height() * (50 + hill * 15) / 100;
        path.moveTo(frame.left(), frame.bottom());
        path.lineTo(frame.left(), base);
        path.cubicTo(frame.left() + frame.width() * U(rng, 0.2, 0.4), base - frame.height() * U(rng, 0.1, 0.3),
                     frame.left() + frame.width() * U(rng, 0.6, 0.8), base + frame.height() * U(rng, 0.0, 0.15),
                     frame.right(), base - frame.height() * U(rng, 0.0, 0.2));
        path.lineTo(frame.right(), frame.bottom());
        path.closeSubpath();
        // Nearer hills are darker: 150, 105, then 60 for the red part.
        const int shade = 150 - hill * 45;
        painter.fillPath(path, QColor(shade, shade - 10, shade - 20));
        painter.save();
        // Intersecting keeps the frame's clip in force; replacing it would let the hatching run
        // over the border.
        painter.setClipPath(path, Qt::IntersectClip);
        painter.setPen(QPen(ink, 1));
        // The strokes rise to the right by the full frame height, so they must start that far left
        // of the frame to cover its upper left part too.
        for (int x = frame.left() - frame.height(); x < frame.right(); x += 4 + hill)
            painter.drawLine(x, frame.bottom(), x + frame.height(), frame.top());
        painter.restore();
    }
    // A tree: a trunk and branching strokes.
    const QPointF root(frame.left() + frame.width() * U(rng, 0.15, 0.85), frame.bottom() - frame.height() * 0.15);
    // Each tip holds a point and the direction of growth. The angle starts at minus a quarter
    // circle because y grows downwards, so the trunk's first strokes point up.
    std::vector<std::pair<QPointF, double>> tips{{root, -M_PI / 2}};
    double length = frame.height() * 0.2;
    // Every tip forks in two, so six levels draw 2 + 4 + … + 64 = 126 strokes. In a frame 400
    // pixels high they shrink from 80 to about 15 pixels.
    for (int level = 0; level < 6; ++level, length *= 0.72) {
        std::vector<std::pair<QPointF, double>> next;
        painter.setPen(QPen(ink, std::max(1.0, 6.0 - level)));
        for (const auto& [from, angle] : tips) {
            // The two spreads differ in size and each gets its own jitter, which keeps the tree
            // from being symmetrical.
            for (double spread : {-0.45, 0.4}) {
                const double a = angle + spread + U(rng, -0.2, 0.2);
                const QPointF to = from + QPointF(std::cos(a), std::sin(a)) * length;
                painter.drawLine(from, to);
                next.push_back({to, a});
            }
        }
        tips = std::move(next);
    }
    // A sun with rays.
    const QPointF sun(frame.left() + frame.width() * U(rng, 0.6, 0.9), frame.top() + frame.height() * 0.2);
    const double radius = frame.height() * 0.07;
    painter.setPen(QPen(ink, 2));
    painter.drawEllipse(sun, radius, radius);
    // Sixteen rays, 22.5 degrees apart, start at 1.3 radii so that a gap remains round the disc.
    for (int ray = 0; ray < 16; ++ray) {
        const double a = ray * M_PI / 8;
        const QPointF d(std::cos(a), std::sin(a));
        painter.drawLine(sun + d * radius * 1.3, sun + d * radius * 2.1);
    }
    painter.restore();
}

cv::Mat AddNoise(const cv::Mat& bgr, Rng& rng, double sigma)
{
    cv::Mat noise(bgr.size(), CV_32FC3), f;
    // OpenCV fills the matrix with its own generator, seeded by two draws from `rng`, so the noise
    // still follows from the page's seed.
    cv::RNG noiseRng(uint64_t(rng()) << 32 | rng());
    noiseRng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    // The sum is made in floating point because the noise can be negative; converting back rounds
    // and clamps to 0…255, where plain bytes would lose the sign.
    bgr.convertTo(f, CV_32FC3);
    f += noise;
    cv::Mat out;
    f.convertTo(out, CV_8UC3);
    return out;
}

}  // namespace

cv::Mat JpegRoundTrip(const cv::Mat& bgr, int quality)
{
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The QImage only borrows the pixels of `rgb`, so that matrix must outlive the save. The row
    // step is passed because rows may be longer than three bytes per pixel.
    QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).save(&buffer, "JPG", quality);
    const QImage decoded = QImage::fromData(bytes, "JPG");
    // When the bytes cannot be decoded, for instance because saving failed, the caller gets an
    // uncompressed copy and not an empty page.
    return decoded.isNull() ? bgr.clone() : BgrFromQImage(decoded);
}

namespace {

cv::Mat Skewed(const cv::Mat& bgr, double degrees)
{
    // The turn is about the centre, counter-clockwise for positive degrees. The size is kept, so
    // corners can be cut off: one degree moves the top edge of a page 1600 high by about 14
    // pixels.
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(bgr.cols / 2.0f, bgr.rows / 2.0f), degrees, 1.0);
    cv::Mat out;
    // Repeating the edge pixels fills the uncovered corners with paper colour; the default border
    // would leave black wedges.
    cv::warpAffine(bgr, out, turn, bgr.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// An office page drawn at 2.5 times its size and scaled down to 480 × 640, so that
// its capitals are 8 to 10 pixels high, then blurred and compressed as a
// low-resolution camera would.
cv::Mat LowResolutionPage(Rng& rng, int index, std::string& label)
{
    constexpr double kScale = 2.5;
    const cv::Size size(480, 640);
    QImage canvas(int(size.width * kScale), int(size.height * kScale), QImage::Format_RGB888);
    canvas.fill(QColor(I(rng, 225, 250), I(rng, 225, 250), I(rng, 220, 245)));
    const std::vector<QString> fonts = EnglishFontFamilies();
    // The font changes every four pages, while GenerateHardPage changes the turn on every page, so
    // each font is seen in all four turns. The font list must not be empty, since its size is the
    // divisor.
    const QString family = fonts[size_t(index / 4) % fonts.size()];
    const int textPx = 11 + (index / 2) % 3;  // font size after scaling down: capitals 8 to 10 px high
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(I(rng, 10, 50), I(rng, 10, 50), I(rng, 10, 60)));
        const int margin = canvas.width() / I(rng, 10, 14);
        // A title and a few section headings about twice the text's size, the only
        // print large enough to stand alone as components once the page is small.
        QFont heading(family);
        // With 11 pixel text this gives 52 to 66 pixels on the canvas, about 21 to 26 after
        // scaling down.
        heading.setPixelSize(int(textPx * kScale * U(rng, 1.9, 2.4)));
        heading.setBold(I(rng, 0, 1) == 1);
        QFont body(family);
        body.setPixelSize(int(textPx * kScale));
        const char* const titles[] = {"Account statement", "Notice of payment", "Customer service", "Annual report"};
        const char* const sections[] = {"Summary", "Payments", "Details", "Contact"};
        int y = margin;
        painter.setFont(heading);
        painter.drawText(margin, y + QFontMetrics(heading).ascent(), titles[I(rng, 0, 3)]);
        y += QFontMetrics(heading).height() * 2;
        QFont section = heading;
        section.setPixelSize(heading.pixelSize() * 4 / 5);
        // The space between title and bottom margin is split into three equal sections; DrawText
        // stops at each section's end, so one cannot run into the next heading.
        const int block = (canvas.height() - margin - y) / 3;
        for (int part = 0; part < 3; ++part) {
            painter.setFont(section);
            painter.drawText(margin, y + QFontMetrics(section).ascent(), sections[I(rng, 0, 3)]);
            const int top = y + QFontMetrics(section).height() * 3 / 2;
            DrawText(painter, rng, body, margin, canvas.width() - margin, top, y + block);
            y += block;
        }
    }
    cv::Mat bgr = BgrFromQImage(canvas);
    // The skew is applied at full size, so that the softening from its interpolation mostly
    // averages out when the page is scaled down.
    bgr = Skewed(bgr, U(rng, -1.0, 1.0));
    // Area averaging takes in all source pixels under a target pixel; at a factor of 2.5, plain
    // interpolation would skip some and break thin strokes.
    cv::resize(bgr, bgr, size, 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(bgr, bgr, cv::Size(0, 0), U(rng, 0.3, 0.7));
    // Noise goes in before the compression, so the JPEG artefacts form around the noise as well as
    // the letters.
    bgr = JpegRoundTrip(AddNoise(bgr, rng, U(rng, 2, 6)), I(rng, 55, 85));
    label = "low-res " + family.toStdString() + " " + std::to_string(textPx) + " px font";
    return bgr;
}

// A book page: serif type on yellowed, stained paper, a capitalised heading, an
// illustration in the text, ink that spread into the paper and strokes worn away.
cv::Mat OldBookPage(Rng& rng, int index, std::string& label)
{
    const QString families[] = {"Liberation Serif", "DejaVu Serif", "AR PL UMing CN"};
    const QString family = families[(index / 4) % 3];
    // Sizes 18, 22 and 26 change every two pages and families every four: index 6 gives the second
    // family at 18 pixels.
    const int textPx = 18 + 4 * ((index / 2) % 3);
    const QSize size(I(rng, 850, 1000), I(rng, 1250, 1400));
    QImage canvas(size, QImage::Format_RGB888);
    canvas.fill(QColor(I(rng, 215, 235), I(rng, 195, 215), I(rng, 150, 180)));
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(QColor(I(rng, 30, 60), I(rng, 25, 45), I(rng, 15, 35)));
        const int margin = size.width() / I(rng, 8, 11);
        QFont heading(family);
        heading.setPixelSize(textPx * 2);
        heading.setCapitalization(QFont::AllUppercase);
        heading.setLetterSpacing(QFont::PercentageSpacing, 115);
        painter.setFont(heading);
        painter.drawText(QRect(margin, margin, size.width() - 2 * margin, textPx * 3), Qt::AlignHCenter,
                         "Chapter the Second");
        // The illustration stands at the top, in the middle or beside the text.
        const int top = margin + textPx * 4;
        const int w = (size.width() - 2 * margin) * I(rng, 45, 100) / 100;
        const int h = size.height() * I(rng, 22, 38) / 100;
        // An illustration wider than three quarters of the text column starts at the left margin
        // and no text fits beside it. A narrower one stands at the right: page 900, margin 90 and
        // width 360 give x = 450, leaving 360 pixels on its left.
        const int x = w > (size.width() - 2 * margin) * 3 / 4 ? margin : size.width() - margin - w;
        // The random share runs from directly below the heading to the lowest place where the
        // frame still clears the bottom margin.
        const int y = top + (size.height() - top - margin - h) * I(rng, 0, 100) / 100;
        const QRect frame(x, y, w, h);
        DrawIllustration(painter, rng, frame);
        QFont body(family);
        body.setPixelSize(textPx);
        DrawText(painter, rng, body, margin, size.width() - margin, top, size.height() - margin, frame);
    }
    cv::Mat bgr = BgrFromQImage(canvas);
    // Ink spread: dark areas grow by a pixel here and there.
    cv::Mat spread;
    // Erosion takes the darkest neighbour, which on light paper thickens the ink.
    cv::erode(bgr, spread, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2, 2)));
    cv::Mat mask(bgr.size(), CV_8UC1);
    cv::RNG maskRng(uint64_t(rng()) << 32 | rng());
    maskRng.fill(mask, cv::RNG::UNIFORM, 0, 256);
    // Blurring turns pixel noise into soft blotches around the middle value, so the threshold
    // below picks connected patches covering roughly half the page.
    cv::GaussianBlur(mask, mask, cv::Size(0, 0), 6);
    spread.copyTo(bgr, mask > 128);
    // Worn type: paper-coloured specks over the ink.
    cv::Mat specks(bgr.size(), CV_8UC1);
    // Values over 240 are 15 of 256, so about 6 percent of the dark pixels are worn away.
    maskRng.fill(specks, cv::RNG::UNIFORM, 0, 256);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // This pixel lies in the margin, where nothing is printed. It must be read before the stains,
    // which would darken the sample.
    const cv::Vec3b paper = bgr.at<cv::Vec3b>(2, 2);
    bgr.setTo(cv::Scalar(paper[0], paper[1], paper[2]), (specks > 240) & (grey < 120));
    // Stains: broad darker patches of the paper's colour.
    cv::Mat stain(bgr.size() / 16, CV_32FC1);
    // The stain field is made at a sixteenth of the size and enlarged, which yields broad, smooth
    // patches at little cost.
    maskRng.fill(stain, cv::RNG::UNIFORM, 0.0, 1.0);
    cv::GaussianBlur(stain, stain, cv::Size(0, 0), 3);
    cv::resize(stain, stain, bgr.size(), 0, 0, cv::INTER_CUBIC);
    cv::Mat f;
    bgr.convertTo(f, CV_32FC3);
    std::vector<cv::Mat> channels;
    cv::split(f, channels);
    // Only stain values above 0.45 darken the page: 0.55 scales a channel by 1 − 0.35 × 0.1 =
    // 0.965. All three channels share the factor, so the hue stays.
    for (cv::Mat& c : channels)
        c = c.mul(1.0 - 0.35 * cv::max(stain - 0.45, 0.0));
    cv::merge(channels, f);
    f.convertTo(bgr, CV_8UC3);
    bgr = Skewed(bgr, U(rng, -0.8, 0.8));
    cv::GaussianBlur(bgr, bgr, cv::Size(0, 0), U(rng, 0.5, 0.9));
    // Noise comes after the blur, which would otherwise smooth it away.
    bgr = AddNoise(bgr, rng, U(rng, 3, 8));
    label = "old book " + family.toStdString() + " " + std::to_string(textPx) + " px";
    return bgr;
}

}  // namespace

HardPage TurnedPage(const cv::Mat& upright, int quarterTurnsCcw, std::string label)
{
    // The remainder of a negative number is negative in C++, so four is added first: −1 becomes 3
    // and 5 becomes 1.
    const int ccw = ((quarterTurnsCcw % 4) + 4) % 4;
    HardPage page;
    if (ccw == 1)
        cv::rotate(upright, page.bgr, cv::ROTATE_90_COUNTERCLOCKWISE);
    else if (ccw == 2)
        cv::rotate(upright, page.bgr, cv::ROTATE_180);
    else if (ccw == 3)
        cv::rotate(upright, page.bgr, cv::ROTATE_90_CLOCKWISE);
    else
        page.bgr = upright.clone();
    // The same number of turns the other way undoes the rotation, so the count serves as the
    // answer unchanged.
    page.expectedTurns = ccw;
    page.label = std::move(label);
    return page;
}

HardPage GenerateHardPage(HardPageKind kind, uint32_t seed, int index)
{
    // Each kind gets its own offset, so equal seeds and indexes do not give the kinds the same
    // draws. The unsigned product may wrap, which is harmless for a seed. `index` must not be
    // negative, as the page makers pick fonts with it.
    Rng rng(seed + uint32_t(index) * 104729u + (kind == HardPageKind::OldBook ? 7u : kind == HardPageKind::Phone ? 13u : 0u));
    std::string label;
    // Phone pages: each layout comes in all four turns.
    const cv::Mat upright = kind == HardPageKind::LowResolution ? LowResolutionPage(rng, index, label)
                            : kind == HardPageKind::OldBook     ? OldBookPage(rng, index, label)
                                                                : PhonePage(rng(), (index / 4) % 4, label);
    // Index 5 gets one turn and the second font or layout; sixteen phone pages cover four layouts
    // in four turns.
    return TurnedPage(upright, index % 4, label);
}

HardPage SmallCameraCopy(const cv::Mat& upright, uint32_t seed, int quarterTurnsCcw, std::string label)
{
    // The turn and the picture's size enter the seed, so the four turns of one picture differ in
    // skew and noise. Pictures of equal size share the same draws for a given turn.
    Rng rng(seed + uint32_t(quarterTurnsCcw) * 7919u + uint32_t(upright.cols) * 31u + uint32_t(upright.rows));
    const cv::Size frame = upright.cols > upright.rows ? cv::Size(640, 480) : cv::Size(480, 640);
    // The cap of 1.0 prevents enlarging. A page of 2000 × 3000 gets min(0.24, 0.213) and becomes
    // about 427 × 640, with its proportions kept.
    const double scale = std::min({1.0, double(frame.width) / upright.cols, double(frame.height) / upright.rows});
    cv::Mat bgr;
    cv::resize(Skewed(upright, U(rng, -1.0, 1.0)), bgr, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::GaussianBlur(bgr, bgr, cv::Size(0, 0), U(rng, 0.3, 0.7));
    bgr = JpegRoundTrip(AddNoise(bgr, rng, U(rng, 2, 6)), I(rng, 55, 85));
    return TurnedPage(bgr, quarterTurnsCcw, std::move(label));
}

std::filesystem::path RealPagesFolder()
{
    return bench::RealPagesFolder();
}

std::vector<NamedPicture> LoadPictures(const std::filesystem::path& folder)
{
    std::vector<NamedPicture> pictures;
    for (const auto& file : bench::SortedPngFiles(folder)) {
        // A file that Qt cannot decode is left out without a message, so the result may be shorter
        // than the folder's list.
        const QImage image(QString::fromStdString(file.string()));
        if (!image.isNull())
            pictures.push_back({file.filename().string(), BgrFromQImage(image)});
    }
    return pictures;
}

}  // namespace pell
