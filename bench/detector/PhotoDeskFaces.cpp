// Document faces for the photographed-desk scenes: pages with real or drawn print and
// dark or light printed borders, thermal receipts, ID cards with rounded corners, and
// photographs with busy dark content.

#include "bench/detector/PhotoDeskParts.h"
#include "bench/support/RealPages.h"
#include "platform/picture/Picture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace pell::photodesk {
namespace {

// Copies a picture into a top-down BGR matrix, or returns an empty one when it cannot be brought
// to 24 bits. The conversion changes the picture passed in.
cv::Mat PictureToMat(CPicture& picture)
{
    if (picture.GetBpp() != 24 && !picture.IncreaseBpp(24))
        return {};
    cv::Mat out(picture.GetHeight(), picture.GetWidth(), CV_8UC3);
    // Picture rows count from the bottom, so the top row of the matrix comes from the last one.
    // Copying row by row also leaves out any padding at the row ends.
    for (int y = 0; y < out.rows; ++y)
        std::memcpy(out.ptr(y), picture.Row(out.rows - 1 - y), size_t(out.cols) * 3);
    return out;
}

// A window of `page` with the aspect `wOverH`, as large as `share` of the page allows,
// at a random place.
cv::Mat Window(const cv::Mat& page, double wOverH, double share, Dice& dice)
{
    // Starts from the width and falls back to the height when that is too tall. A 1000 x 1400 page
    // at share 0.5 and aspect 0.5 would need 500 x 1000, but 700 is the limit, so it becomes 350 x
    // 700.
    double w = page.cols * share, h = w / wOverH;
    if (h > page.rows * share)
        h = page.rows * share, w = h * wOverH;
    const int iw = std::max(2, int(w)), ih = std::max(2, int(h));
    const int x = dice.Int(0, std::max(0, page.cols - iw)), y = dice.Int(0, std::max(0, page.rows - ih));
    // A view into the page, not a copy, so the caller must not write to it.
    return page(cv::Rect(x, y, std::min(iw, page.cols - x), std::min(ih, page.rows - y)));
}

// The result has its own pixels, so callers may change it even when the input was a view of a
// shared page.
cv::Mat Resized(const cv::Mat& from, cv::Size to)
{
    cv::Mat out;
    cv::resize(from, out, to, 0, 0, from.cols > to.width ? cv::INTER_AREA : cv::INTER_LINEAR);
    return out;
}

// Print drawn as a typesetter would leave it: a heading, paragraphs of words in
// grey-black boxes with ragged line ends, now and then a picture block.
cv::Mat DrawnPrint(cv::Size size, double pxPerMm, Dice& dice)
{
    // White ground, because Overprint multiplies: wherever nothing is drawn, the paper keeps its
    // own colour.
    cv::Mat out(size, CV_8UC3, cv::Scalar(255, 255, 255));
    const double margin = std::min(size.width, size.height) * dice.Real(0.06, 0.12);
    // Text boxes fill 45 % of the line pitch: lines of 4 mm hold boxes of 1.8 mm with 2.2 mm
    // between them.
    const double lineMm = dice.Real(3.5, 6), textMm = lineMm * 0.45;
    double y = margin;
    if (dice.Chance(0.6)) {
        cv::rectangle(out, cv::Point2d(margin, y), cv::Point2d(size.width * dice.Real(0.4, 0.8), y + textMm * 2 * pxPerMm),
                      cv::Scalar(40, 40, 40), cv::FILLED);
        y += lineMm * 2.5 * pxPerMm;
    }
    // Goes on while a whole line still fits above the bottom margin. Every pass moves y down by at
    // least one line, so the loop ends.
    while (y + lineMm * pxPerMm < size.height - margin) {
        if (dice.Chance(0.08)) {
            const double h = std::min(size.height - margin - y, dice.Real(15, 40) * pxPerMm);
            cv::rectangle(out, cv::Point2d(margin, y), cv::Point2d(size.width * dice.Real(0.4, 0.9), y + h),
                          dice.Colour(60, 200), cv::FILLED);
            y += h + lineMm * pxPerMm;
            continue;
        }
        // About one line in seven stops early, like the last line of a paragraph.
        const double end = dice.Chance(0.15) ? dice.Real(0.3, 0.8) : 1.0;
        double x = margin;
        while (x < margin + (size.width - 2 * margin) * end) {
            // Half the text height serves as the width of a letter, so text 10 pixels high gets
            // words of 20 to 80 pixels.
            const double word = dice.Real(4, 16) * textMm * pxPerMm / 2;
            cv::rectangle(out, cv::Point2d(x, y), cv::Point2d(std::min(x + word, size.width - margin), y + textMm * pxPerMm),
                          cv::Scalar::all(dice.Real(20, 90)), cv::FILLED);
            x += word + textMm * pxPerMm * 0.6;
        }
        y += lineMm * pxPerMm;
    }
    return out;
}

// Ink from `print` (white paper, dark ink) laid on `paper`: the darker of the two.
void Overprint(cv::Mat& paper, const cv::Mat& print, double strength = 1.0)
{
    // Multiplies the two as fractions of 1. White print leaves the paper alone, and strength lifts
    // the ink toward white: at 0.5, black counts as 0.5 and paper of 240 becomes 120.
    cv::Mat paper32, print32;
    paper.convertTo(paper32, CV_32FC3, 1.0 / 255);
    print.convertTo(print32, CV_32FC3, strength / 255, 1.0 - strength);
    cv::multiply(paper32, print32, paper32);
    // Size and type are unchanged, so this writes into the existing pixels. Callers depend on that
    // when they pass a region of a larger sheet.
    paper32.convertTo(paper, CV_8UC3, 255);
}

// A gentle fall of light across the sheet, as a curled or tilted sheet shows it.
void Curl(cv::Mat& face, Dice& dice)
{
    const double depth = dice.Real(0.0, 0.12), angle = dice.Real(0, 6.3);
    const double cx = std::cos(angle), cy = std::sin(angle);
    cv::Mat gain(face.size(), CV_32F);
    // The sheet's extent along the direction of the light, which keeps the fall alike for all
    // sizes; the 1 rules out a division by zero. At angle 0 and depth 0.12 the gain runs from 0.97
    // at the left edge to about 0.73 at the right.
    const double span = std::abs(cx) * face.cols + std::abs(cy) * face.rows + 1;
    for (int y = 0; y < face.rows; ++y) {
        float* g = gain.ptr<float>(y);
        for (int x = 0; x < face.cols; ++x) {
            const double t = (x * cx + y * cy) / span + 0.5;
            g[x] = float(1.0 - depth * t * t);
        }
    }
    cv::Mat face32;
    face.convertTo(face32, CV_32FC3);
    cv::Mat gain3;
    cv::merge(std::vector<cv::Mat>{gain, gain, gain}, gain3);
    cv::multiply(face32, gain3, face32);
    face32.convertTo(face, CV_8UC3);
}

// Gives print of exactly the size asked for, in pixels of its own: cut from a random real page, or
// drawn when there are none. A smaller share takes a smaller window and so shows its text larger.
cv::Mat PrintFor(cv::Size px, double pxPerMm, const std::vector<cv::Mat>& pages, double share, Dice& dice)
{
    if (pages.empty())
        return DrawnPrint(px, pxPerMm, dice);
    // Turned into a picture of its own: a square page would be turned in place, and
    // with it the picture every later scene uses.
    const cv::Mat& shared = pages[size_t(dice.Int(0, int(pages.size()) - 1))];
    cv::Mat page = shared;
    // Turns the page when one of the two is wide and the other is not, so that more of it fits the
    // window. A square counts as not wide.
    if ((shared.cols > shared.rows) != (px.width > px.height)) {
        page = cv::Mat();
        cv::rotate(shared, page, dice.Chance(0.5) ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    }
    // The window already has the aspect of the target, so resizing does not stretch the letters.
    return Resized(Window(page, double(px.width) / px.height, share, dice), px);
}

cv::Mat FullAlpha(cv::Size px) { return cv::Mat(px, CV_8U, cv::Scalar(255)); }

}  // namespace

// Loads the pages on the first call, once even if several threads ask together. All later scenes
// share these pixels, so they must be treated as read-only. An empty list is valid and makes
// PrintFor draw its own text.
const std::vector<cv::Mat>& RealPagePictures()
{
    static std::vector<cv::Mat> pages;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const std::filesystem::path folder = bench::RealPagesFolder();
        if (folder.empty())
            return;
        // The dice choose a page by its position, so the sorted order is part of what makes a seed
        // repeatable. Adding or removing a file changes the scenes.
        for (const std::filesystem::path& file : bench::SortedPngFiles(folder)) {
            CPicture picture;
            // A file that cannot be loaded or converted is passed over, and the later pages move
            // up one place.
            if (picture.Load(file))
                if (cv::Mat page = PictureToMat(picture); !page.empty())
                    pages.push_back(page);
        }
    });
    return pages;
}

Face DrawPage(cv::Size px, double pxPerMm, bool darkDesk, const std::vector<cv::Mat>& pages, Dice& dice)
{
    const double white = dice.Real(215, 250);
    // In BGR order: blue is lowered most, green a little and red not at all, which gives a
    // slightly warm white.
    cv::Mat paper(px, CV_8UC3, cv::Scalar(white * dice.Real(0.9, 1.0), white * dice.Real(0.96, 1.0), white));
    const double borderChance = darkDesk ? 0.45 : 0.2;
    // 1 is a dark frame, 2 a pale one, 0 none. On a dark desk this gives 45 % dark and about 8 %
    // pale frames (0.55 * 0.15), on a light one 20 % and 12 %.
    const int border = dice.Chance(borderChance) ? 1 : (dice.Chance(0.15) ? 2 : 0);
    cv::Rect inside(0, 0, px.width, px.height);
    if (border) {
        // A magazine's printed frame: dark ink, or a pale tint, running to the cut.
        const cv::Scalar darkInks[] = {{70, 25, 15}, {20, 20, 20}, {30, 25, 120}, {40, 70, 20}, {60, 40, 45}};
        const cv::Scalar ink = border == 1 ? darkInks[dice.Int(0, 4)] : dice.Colour(170, 230);
        paper.setTo(ink);
        const int band = std::max(2, int(dice.Real(4, 16) * pxPerMm));
        // Some pages get a deeper strip at the top, like a title bar: a band of 20 pixels becomes
        // 30 to 80 there.
        const int top = dice.Chance(0.4) ? int(band * dice.Real(1.5, 4)) : band;
        inside = cv::Rect(band, top, px.width - 2 * band, px.height - top - band);
        paper(inside).setTo(cv::Scalar(white * 0.97, white, white));
    }
    // A view of the inner part, so the print lands in the sheet itself and leaves the frame
    // untouched.
    cv::Mat content = paper(inside);
    Overprint(content, PrintFor(inside.size(), pxPerMm, pages, 1.0, dice));
    // Comes last, so that frame, paper and print are shaded together.
    Curl(paper, dice);
    return {paper, FullAlpha(px)};
}

Face DrawReceipt(cv::Size px, double pxPerMm, const std::vector<cv::Mat>& pages, Dice& dice)
{
    const double white = dice.Real(225, 250);
    cv::Mat paper(px, CV_8UC3, cv::Scalar(white, white * dice.Real(0.97, 1.0), white * dice.Real(0.94, 1.0)));
    const int margin = std::max(1, int(3 * pxPerMm));
    cv::Rect inside(margin, margin, px.width - 2 * margin, px.height - 2 * margin);
    // Only a quarter to a half of the page is used, which keeps the text readable on the narrow
    // strip.
    cv::Mat print = PrintFor(inside.size(), pxPerMm, pages, dice.Real(0.25, 0.5), dice);
    // Takes out the colour, since thermal print has a single ink, then returns to three channels
    // because Overprint multiplies channel by channel.
    cv::cvtColor(print, print, cv::COLOR_BGR2GRAY);
    cv::cvtColor(print, print, cv::COLOR_GRAY2BGR);
    cv::Mat content = paper(inside);
    Overprint(content, print, dice.Real(0.45, 0.9));
    Curl(paper, dice);
    // The torn end: small teeth along the bottom edge, well inside a millimetre.
    cv::Mat alpha = FullAlpha(px);
    const double tooth = std::max(2.0, dice.Real(1, 2.5) * pxPerMm), depth = std::max(1.0, 0.5 * pxPerMm);
    for (int x = 0; x < px.width; ++x) {
        const double phase = std::fmod(x, tooth) / tooth;
        // The cut is deepest where two teeth meet and zero in the middle of each: at 8 pixels per
        // mm, the depth goes from 4 to 0 and back. Cut pixels become transparent in alpha; the
        // paper's colour stays.
        const int cut = int(depth * std::abs(phase - 0.5) * 2);
        for (int y = px.height - cut; y < px.height; ++y)
            alpha.at<uint8_t>(y, x) = 0;
    }
    return {paper, alpha};
}

Face DrawCard(cv::Size px, double pxPerMm, const std::vector<cv::Mat>& pages, Dice& dice)
{
    const bool dark = dice.Chance(0.25);
    // Both ends of the colour gradient come from the same range, so a card is dark all over or
    // light all over and its print keeps its contrast.
    const cv::Scalar a = dark ? dice.Colour(15, 70) : dice.Colour(170, 245), b = dark ? dice.Colour(15, 70) : dice.Colour(170, 245);
    cv::Mat card(px, CV_8UC3);
    for (int y = 0; y < px.height; ++y) {
        cv::Vec3b* row = card.ptr<cv::Vec3b>(y);
        for (int x = 0; x < px.width; ++x) {
            const double t = double(x + y) / (px.width + px.height);
            // Fine wavy lines like a security print, which change the brightness by at most 4 %.
            const double wave = 1 + 0.04 * std::sin(x / (0.8 * pxPerMm) + 3 * std::sin(y / (2.5 * pxPerMm)));
            for (int c = 0; c < 3; ++c)
                row[x][c] = cv::saturate_cast<uint8_t>((a[c] * (1 - t) + b[c] * t) * wave);
        }
    }
    // Ends at 63 % of the width, clear of the chip or portrait that starts at 68 %.
    const cv::Rect text(int(px.width * 0.05), int(px.height * 0.12), int(px.width * 0.58), int(px.height * 0.76));
    cv::Mat print = PrintFor(text.size(), pxPerMm, pages, dice.Real(0.3, 0.8), dice);
    cv::Mat area = card(text);
    if (dark) {
        cv::Mat light;
        // Multiplying would hide dark ink on a dark card, so the print is inverted and added:
        // white paper adds 0, black ink adds 204.
        cv::bitwise_not(print, light);
        cv::Mat blended;
        cv::addWeighted(area, 1.0, light, 0.8, 0, blended);
        // Copies into the card's own pixels; assigning to area would only point it at another
        // matrix and leave the card blank.
        blended.copyTo(area);
        // The chip.
        const cv::Rect chip(int(px.width * 0.68), int(px.height * 0.35), int(11 * pxPerMm), int(9 * pxPerMm));
        cv::rectangle(card, chip & cv::Rect(0, 0, px.width, px.height), cv::Scalar(70, 170, 200), cv::FILLED);
    } else {
        Overprint(area, print, dice.Real(0.7, 1.0));
        // The portrait: a face-coloured oval under dark hair on a pale ground.
        const cv::Rect portrait(int(px.width * 0.68), int(px.height * 0.15), int(px.width * 0.27), int(px.height * 0.65));
        cv::rectangle(card, portrait, dice.Colour(190, 240), cv::FILLED);
        const cv::Point centre(portrait.x + portrait.width / 2, portrait.y + portrait.height * 11 / 20);
        // The hair is drawn first, wider and higher than the face. The face then covers its lower
        // part and leaves a rim at the top and sides.
        cv::ellipse(card, centre - cv::Point(0, portrait.height / 8), cv::Size(portrait.width * 4 / 10, portrait.height * 4 / 10),
                    0, 0, 360, dice.Colour(10, 60), cv::FILLED, cv::LINE_AA);
        cv::ellipse(card, centre, cv::Size(portrait.width * 3 / 10, portrait.height * 4 / 10), 0, 0, 360,
                    cv::Scalar(120, 150, 200) * dice.Real(0.6, 1.1), cv::FILLED, cv::LINE_AA);
    }
    // Corners rounded to the standard 3.18 mm.
    cv::Mat alpha = cv::Mat::zeros(px, CV_8U);
    // At 10 pixels per mm this is 32. The card must be larger than twice this radius both ways for
    // the rectangles below to have a size.
    const int r = std::max(1, int(std::lround(3.18 * pxPerMm)));
    const cv::Scalar on(255);
    // The two rectangles form a cross that leaves out a square of side r at each corner, and the
    // circles fill those with a quarter round each. Their smoothed edge gives alpha values between
    // 0 and 255.
    cv::rectangle(alpha, cv::Rect(r, 0, px.width - 2 * r, px.height), on, cv::FILLED);
    cv::rectangle(alpha, cv::Rect(0, r, px.width, px.height - 2 * r), on, cv::FILLED);
    for (const cv::Point c : {cv::Point(r, r), cv::Point(px.width - 1 - r, r), cv::Point(r, px.height - 1 - r),
                              cv::Point(px.width - 1 - r, px.height - 1 - r)})
        cv::circle(alpha, c, r, on, cv::FILLED, cv::LINE_AA);
    return {card, alpha};
}

Face DrawPhoto(cv::Size px, double pxPerMm, Dice& dice)
{
    // A busy, mostly dark picture: colour fields at several scales and many shapes.
    const double mean = dice.Real(25, 95);
    std::vector<cv::Mat> channels;
    for (int c = 0; c < 3; ++c) {
        // A coarse field for large areas plus a weaker fine one for texture, around a mean of its
        // own per channel, which tints the picture.
        cv::Mat field = SmoothNoise(px, dice.Real(10, 40) * pxPerMm, dice) * dice.Real(25, 60) +
                        SmoothNoise(px, dice.Real(1, 4) * pxPerMm, dice) * dice.Real(8, 25) + mean * dice.Real(0.7, 1.3);
        channels.push_back(field);
    }
    cv::Mat picture32, picture;
    cv::merge(channels, picture32);
    // Clips to 0..255; the noise can carry a dark mean below zero.
    picture32.convertTo(picture, CV_8UC3);
    for (int n = dice.Int(15, 60); n > 0; --n) {
        const cv::Point centre(dice.Int(0, px.width), dice.Int(0, px.height));
        // Mostly dark shapes with about one in seven bright, so strong edges appear inside the
        // picture and not only at its sides.
        const cv::Scalar colour = dice.Chance(0.15) ? dice.Colour(150, 255) : dice.Colour(0, 140);
        const int size = std::max(2, int(dice.Real(1, 18) * pxPerMm));
        if (dice.Chance(0.5))
            cv::ellipse(picture, centre, cv::Size(size, std::max(1, int(size * dice.Real(0.3, 1)))), dice.Real(0, 180), 0,
                        360, colour, cv::FILLED, cv::LINE_AA);
        else {
            std::vector<cv::Point> poly;
            // Three to six random points joined in the order drawn, so the outline may cross
            // itself.
            for (int k = dice.Int(3, 6); k > 0; --k)
                poly.push_back(centre + cv::Point(dice.Int(-size, size), dice.Int(-size, size)));
            cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{poly}, colour, cv::LINE_AA);
        }
    }
    if (dice.Chance(0.3)) {
        // A print's white border.
        const int band = std::max(2, int(dice.Real(3, 6) * pxPerMm));
        cv::Mat framed(px, CV_8UC3, cv::Scalar::all(dice.Real(225, 250)));
        // The picture is shrunk into the frame, not cropped, so the print keeps the size px and
        // shows all its content.
        Resized(picture, {px.width - 2 * band, px.height - 2 * band}).copyTo(framed(cv::Rect(band, band, px.width - 2 * band, px.height - 2 * band)));
        picture = framed;
    }
    return {picture, FullAlpha(px)};
}

}  // namespace pell::photodesk
