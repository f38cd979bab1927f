// Clutter for the photographed-desk scenes, each object drawn upright as a sprite and
// then turned: cables as thick curved strokes, rulers with their ticks, sticky notes,
// pens, phones, mugs seen from above, keys on a ring, coins.

#include "bench/detector/PhotoDeskParts.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pell::photodesk {
namespace {

// Paired colour and coverage pictures of one size, on which the drawers below build their objects.
// Coverage starts at zero, so whatever is painted into colour alone stays invisible; a shape has
// to be drawn into both. Upright hands over the same pixel buffers without copying them and leaves
// the origin at 0,0, because turning and placing come later.
struct Canvas {
    cv::Mat colour, alpha;
    Canvas(cv::Size size, cv::Scalar fill) : colour(size, CV_8UC3, fill), alpha(cv::Mat::zeros(size, CV_8U)) {}
    Sprite Upright(double liftMm) const { return Sprite{colour, alpha, {0, 0}, liftMm}; }
};

// Rounds to whole pixels but never below 1, so a length can serve directly as a line thickness or
// picture size. At 1 px per mm, 0.4 mm rounds to 0 and comes back as 1.
int Px(double mm, double pxPerMm) { return std::max(1, int(std::lround(mm * pxPerMm))); }

// Built from two crossing rectangles, with a disc in each corner to round it off. It paints one
// picture only, so callers repeat the call for colour and alpha.
void RoundedBox(cv::Mat& target, cv::Rect box, int radius, cv::Scalar value)
{
    // Half the shorter side is the largest radius that fits; beyond it the rectangles would get
    // negative sizes. A 10 by 4 box asked for radius 5 uses 2, which leaves rounded ends and no
    // straight part on the short sides.
    radius = std::min({radius, box.width / 2, box.height / 2});
    cv::rectangle(target, cv::Rect(box.x + radius, box.y, box.width - 2 * radius, box.height), value, cv::FILLED);
    cv::rectangle(target, cv::Rect(box.x, box.y + radius, box.width, box.height - 2 * radius), value, cv::FILLED);
    for (const cv::Point c : {cv::Point(box.x + radius, box.y + radius), cv::Point(box.br().x - 1 - radius, box.y + radius),
                              cv::Point(box.x + radius, box.br().y - 1 - radius),
                              cv::Point(box.br().x - 1 - radius, box.br().y - 1 - radius)})
        cv::circle(target, c, radius, value, cv::FILLED, cv::LINE_AA);
}

// A round body lit from one side: bands across its width from dark to light.
void Cylinder(cv::Mat& target, cv::Rect body, cv::Scalar colour)
{
    for (int y = body.y; y < body.br().y; ++y) {
        const double t = double(y - body.y) / std::max(1, body.height - 1);
        // Brightness follows a half sine, 0.55 at both edges and 1.15 in the middle. The first 35%
        // of the height gets a quarter more sine, so t = 0.25 gives about 1.08, and the drop back
        // at 0.35 reads as the edge of a highlight. Results above 255 saturate when drawn.
        const double light = 0.55 + 0.6 * std::sin(std::numbers::pi * t) * (t < 0.35 ? 1.25 : 1.0);
        cv::line(target, {body.x, y}, {body.br().x - 1, y}, colour * light, 1);
    }
}

// Repeatedly blends neighbouring points until one is left, so four control points take three
// passes. Working in place is sound because q[i + 1] still holds the previous pass's value when
// q[i] is written. The list must not be empty; t = 0 gives the first point and t = 1 the last.
cv::Point2f Bezier(const std::vector<cv::Point2f>& p, double t)
{
    std::vector<cv::Point2f> q = p;
    for (size_t n = q.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            q[i] = q[i] * float(1 - t) + q[i + 1] * float(t);
    return q[0];
}

// Unlike the other drawers, this one works in desk canvas coordinates from the start and sets its
// own origin, so its result must not go through TurnedSprite.
Sprite Cable(cv::Point2f centre, cv::Size canvas, double pxPerMm, Dice& dice)
{
    // Control points wander across the desk through the centre; the ends may leave it.
    const double reach = std::max(canvas.width, canvas.height) * dice.Real(0.3, 0.8);
    const double heading = dice.Real(0, 2 * std::numbers::pi);
    std::vector<cv::Point2f> control;
    for (int i = 0; i < 4; ++i) {
        // The four control points sit at -1/2, -1/6, 1/6 and 1/2 of the reach along the heading,
        // each then pushed sideways by up to 0.3 of the reach. The sideways push is what bends the
        // cable.
        const double along = (i / 3.0 - 0.5) * reach;
        const double side = dice.Real(-0.3, 0.3) * reach;
        control.emplace_back(float(centre.x + along * std::cos(heading) - side * std::sin(heading)),
                             float(centre.y + along * std::sin(heading) + side * std::cos(heading)));
    }
    std::vector<cv::Point> path;
    for (int i = 0; i <= 80; ++i)
        path.push_back(Bezier(control, i / 80.0));
    const int width = Px(dice.Real(3, 8), pxPerMm);
    const cv::Rect bounds = cv::boundingRect(path);
    // The bounds cover only the middle line, while the stroke spreads half its width to either
    // side with a soft edge. A full width plus 2 px on each side keeps it from being cut off.
    const int pad = width + 2;
    Canvas c({bounds.width + 2 * pad, bounds.height + 2 * pad}, cv::Scalar());
    // Moves the path into the sprite's own pixels. The origin set at the end adds the same offset
    // back, so the two expressions must stay equal.
    for (cv::Point& p : path)
        p -= bounds.tl() - cv::Point(pad, pad);
    const cv::Scalar tones[] = {{25, 25, 25}, {235, 235, 230}, {120, 120, 120}, {40, 40, 200}, {180, 90, 30}, {40, 160, 230}};
    const cv::Scalar tone = tones[dice.Int(0, 5)];
    // Roundness comes from three strokes laid dark to light, so their order matters: a width of 10
    // gives a dark 10 px edge, a 6 px body and a 2 px shine shifted 2 px up and left. Coverage
    // takes only the widest stroke.
    cv::polylines(c.colour, path, false, tone * 0.7, width, cv::LINE_AA);
    cv::polylines(c.colour, path, false, tone, std::max(1, width * 2 / 3), cv::LINE_AA);
    std::vector<cv::Point> shine = path;
    for (cv::Point& p : shine)
        p += cv::Point(-width / 5, -width / 5);
    cv::polylines(c.colour, shine, false, tone * 0.5 + cv::Scalar::all(120), std::max(1, width / 5), cv::LINE_AA);
    cv::polylines(c.alpha, path, false, cv::Scalar(255), width, cv::LINE_AA);
    Sprite out = c.Upright(dice.Real(2, 5));
    out.origin = bounds.tl() - cv::Point(pad, pad);
    return out;
}

Sprite Ruler(double pxPerMm, Dice& dice)
{
    const double lengthMm = dice.Chance(0.5) ? 310 : 160, widthMm = dice.Real(24, 36);
    const int kind = dice.Int(0, 2);  // clear plastic, steel, wood
    const cv::Scalar body[] = {dice.Colour(200, 255), {190, 190, 195}, {120, 190, 225}};
    Canvas c({Px(lengthMm, pxPerMm), Px(widthMm, pxPerMm)}, body[kind]);
    // Clear plastic gets a coverage of 50 to 110 so the desk shows through, while its rim is
    // raised to 200 and its markings to 255. This fill has to come first, or it would wipe those
    // out.
    c.alpha.setTo(cv::Scalar(kind == 0 ? int(dice.Real(50, 110)) : 255));
    if (kind == 1)
        Cylinder(c.colour, cv::Rect(0, 0, c.colour.cols, c.colour.rows), body[1] * 0.9);
    cv::rectangle(c.alpha, cv::Rect(0, 0, c.alpha.cols, c.alpha.rows), cv::Scalar(kind == 0 ? 200 : 255), std::max(1, Px(0.4, pxPerMm)));
    const cv::Scalar ink = kind == 1 ? cv::Scalar(30, 30, 30) : cv::Scalar(20, 20, 20);
    for (int mm = 5; mm <= int(lengthMm) - 5; ++mm) {
        // Tick length in mm: 7 at every tenth, 5 at the fifths between and 3 elsewhere. Digits go
        // only beside the 7 mm ticks, and only above 1.5 px per mm.
        const double tick = mm % 10 == 0 ? 7 : (mm % 5 == 0 ? 5 : 3);
        const int x = Px(mm, pxPerMm);
        const cv::Point a(x, 0), b(x, Px(tick, pxPerMm));
        cv::line(c.colour, a, b, ink, 1, cv::LINE_AA);
        cv::line(c.alpha, a, b, cv::Scalar(255), 1, cv::LINE_AA);
        if (mm % 10 == 0 && pxPerMm > 1.5) {
            const cv::Point at(x - Px(1.5, pxPerMm), Px(tick + 4, pxPerMm));
            const std::string number = std::to_string((mm - 5) / 10);
            cv::putText(c.colour, number, at, cv::FONT_HERSHEY_SIMPLEX, 0.012 * pxPerMm * 3, ink, 1, cv::LINE_AA);
            cv::putText(c.alpha, number, at, cv::FONT_HERSHEY_SIMPLEX, 0.012 * pxPerMm * 3, cv::Scalar(255), 1, cv::LINE_AA);
        }
    }
    return c.Upright(kind == 0 ? 1 : 1.5);
}

Sprite StickyNote(double pxPerMm, Dice& dice)
{
    const cv::Scalar tones[] = {{90, 235, 250}, {180, 120, 250}, {130, 240, 160}, {240, 200, 110}, {60, 170, 250}};
    const double sideMm = dice.Chance(0.7) ? 76 : 51;
    // Gives a 76 mm square, a 51 mm square or a 51 by 76 mm sheet. The second roll changes nothing
    // when the first has already picked 76.
    Canvas c({Px(sideMm, pxPerMm), Px(dice.Chance(0.7) ? sideMm : 76, pxPerMm)}, tones[dice.Int(0, 4)]);
    c.alpha.setTo(cv::Scalar(255));
    // The glued strip stays flat; the rest lifts a little and catches less light.
    const int strip = c.colour.rows / 6;
    // The cut-out rectangle is a view into the same pixels, so the scaling darkens the note
    // itself.
    c.colour(cv::Rect(0, strip, c.colour.cols, c.colour.rows - strip)) *= dice.Real(0.88, 0.98);
    const cv::Scalar pen = dice.Chance(0.5) ? cv::Scalar(120, 40, 20) : cv::Scalar(30, 30, 30);
    for (int line = 0; line < dice.Int(1, 4); ++line) {
        std::vector<cv::Point> scribble;
        // Lines of writing sit at fifths of the area below the strip. With 152 rows the strip is
        // 25, so the first line is at 25 + 127 / 5 = 50 and a fourth would be at 126, clear of the
        // bottom edge.
        const int y = strip + (line + 1) * (c.colour.rows - strip) / 5;
        for (int x = c.colour.cols / 8; x < c.colour.cols * 7 / 8; x += std::max(2, Px(1.5, pxPerMm)))
            scribble.emplace_back(x, y + int(dice.Real(-2, 2) * pxPerMm));
        cv::polylines(c.colour, scribble, false, pen, std::max(1, Px(0.5, pxPerMm)), cv::LINE_AA);
    }
    return c.Upright(0.3);
}

Sprite Pen(double pxPerMm, Dice& dice)
{
    const double lengthMm = dice.Real(125, 150), widthMm = dice.Real(7, 11);
    Canvas c({Px(lengthMm, pxPerMm), Px(widthMm, pxPerMm)}, cv::Scalar());
    const cv::Scalar body = dice.Colour(10, 240), cap = dice.Chance(0.5) ? body : dice.Colour(10, 240);
    const int w = c.colour.cols, h = c.colour.rows;
    // The pen lies with its point at the left: the first ninth is the cone and the last third the
    // cap.
    const int tip = w / 9, capEnd = w * 2 / 3;
    Cylinder(c.colour, cv::Rect(tip, 0, w - tip, h), body);
    // The cap goes over the body's right end. When both share a colour the bands match row for row
    // and the join disappears.
    Cylinder(c.colour, cv::Rect(capEnd, 0, w - capEnd, h), cap);
    // Cylinder fills a plain rectangle in colour only; this coverage is what rounds the pen's
    // ends. The cone is added to both pictures afterwards and closes the rounded corners at the
    // tip end.
    RoundedBox(c.alpha, cv::Rect(tip, 0, w - tip, h), h / 3, cv::Scalar(255));
    const std::vector<cv::Point> cone = {{tip, 0}, {0, h / 2}, {tip, h - 1}};
    cv::fillConvexPoly(c.colour, cone, body * 0.6 + cv::Scalar::all(60), cv::LINE_AA);
    cv::fillConvexPoly(c.alpha, cone, cv::Scalar(255), cv::LINE_AA);
    cv::line(c.colour, {capEnd + w / 20, h / 3}, {w - w / 30, h / 3}, cap * 0.4 + cv::Scalar::all(110), std::max(1, h / 6));
    return c.Upright(widthMm / 2);
}

Sprite Phone(double pxPerMm, Dice& dice)
{
    Canvas c({Px(dice.Real(66, 78), pxPerMm), Px(dice.Real(138, 162), pxPerMm)}, cv::Scalar());
    const cv::Rect all(0, 0, c.colour.cols, c.colour.rows);
    const cv::Scalar body = dice.Chance(0.6) ? dice.Colour(10, 50) : dice.Colour(120, 230);
    const int radius = Px(dice.Real(6, 10), pxPerMm);
    RoundedBox(c.colour, all, radius, body);
    RoundedBox(c.alpha, all, radius, cv::Scalar(255));
    const int bezel = Px(dice.Real(1.5, 4), pxPerMm);
    const cv::Rect screen(bezel, bezel, all.width - 2 * bezel, all.height - 2 * bezel);
    if (dice.Chance(0.8)) {
        // Dark glass with the sky's sheen across it.
        cv::Mat glass(screen.size(), CV_8UC3, cv::Scalar::all(dice.Real(8, 25)));
        for (int y = 0; y < glass.rows; ++y)
            for (int x = 0; x < glass.cols; ++x) {
                // Runs from 0 at the top-left corner to about 1 at the bottom-right. The sheen
                // adds 30 at t = 0.4 and fades to nothing at 0.15 and 0.65, giving one slanted
                // band across the glass.
                const double t = double(x + y * 0.6) / (glass.cols + glass.rows * 0.6);
                glass.at<cv::Vec3b>(y, x) += cv::Vec3b::all(uint8_t(30 * std::max(0.0, 1 - std::abs(t - 0.4) * 4)));
            }
        // Taking the bezel off the radius puts the screen's corner arcs on the same centres as the
        // case's, so the border keeps an even width around the corners.
        RoundedBox(c.colour, screen, radius - bezel, cv::Scalar());
        cv::Mat mask = cv::Mat::zeros(all.size(), CV_8U);
        RoundedBox(mask, screen, radius - bezel, cv::Scalar(255));
        // The glass already has the size and type of the screen view, so copyTo writes through
        // into the phone's picture. With a different size it would allocate a new picture and the
        // phone would stay unchanged.
        glass.copyTo(c.colour(screen), mask(screen));
    } else {
        // Lying face down: the back with its camera block.
        const cv::Rect lens(bezel * 2, bezel * 2, all.width / 3, all.width / 3);
        RoundedBox(c.colour, lens, lens.width / 4, body * 0.6);
        cv::circle(c.colour, (lens.tl() + lens.br()) / 2, lens.width / 4, cv::Scalar::all(10), cv::FILLED, cv::LINE_AA);
    }
    return c.Upright(8);
}

Sprite Mug(double pxPerMm, Dice& dice)
{
    const int r = Px(dice.Real(38, 46), pxPerMm), handle = Px(dice.Real(18, 26), pxPerMm);
    // Leaves 2 px spare on every side for soft edges. With r = 80 and a handle of 40 the width is
    // 204, and at 2 px per mm the grip runs from 154 to 202. The handle also shifts the round body
    // left of the sprite's middle, the point it is later turned about.
    Canvas c({2 * r + handle + 4, 2 * r + 4}, cv::Scalar());
    const cv::Point centre(r + 2, r + 2);
    const cv::Scalar glaze = dice.Colour(20, 245);
    const cv::Rect grip(centre.x + r - Px(4, pxPerMm), centre.y - Px(7, pxPerMm), handle + Px(4, pxPerMm), Px(14, pxPerMm));
    // The grip reaches 4 mm into the body and is drawn first, so the body's disc covers the
    // overlap and no gap opens between them.
    RoundedBox(c.colour, grip, grip.height / 2, glaze * 0.85);
    RoundedBox(c.alpha, grip, grip.height / 2, cv::Scalar(255));
    cv::circle(c.colour, centre, r, glaze, cv::FILLED, cv::LINE_AA);
    cv::circle(c.alpha, centre, r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    const int rim = Px(dice.Real(3, 5), pxPerMm);
    // Nested discs from the outside in: glaze, darker inner wall, then the drink 2 mm further in.
    // Without a drink the dark wall colour stays as the empty inside.
    cv::circle(c.colour, centre, r - rim, glaze * 0.7, cv::FILLED, cv::LINE_AA);
    if (dice.Chance(0.7)) {
        const cv::Scalar drink = dice.Chance(0.5) ? cv::Scalar(20, 35, 60) : cv::Scalar(120, 170, 200);
        cv::circle(c.colour, centre, r - rim - Px(2, pxPerMm), drink, cv::FILLED, cv::LINE_AA);
        cv::ellipse(c.colour, centre - cv::Point(r / 4, r / 4), cv::Size(r / 5, r / 9), 45, 0, 360, drink + cv::Scalar::all(60),
                    cv::FILLED, cv::LINE_AA);
    }
    return c.Upright(90);
}

Sprite Keys(double pxPerMm, Dice& dice)
{
    const int span = Px(110, pxPerMm);
    Canvas c({span, span}, cv::Scalar());
    const cv::Point centre(span / 2, span / 2);
    const int ring = Px(dice.Real(11, 16), pxPerMm);
    const cv::Scalar steel(170, 172, 175), brass(90, 170, 200);
    cv::circle(c.colour, centre, ring, steel, std::max(1, Px(1.3, pxPerMm)), cv::LINE_AA);
    cv::circle(c.alpha, centre, ring, cv::Scalar(255), std::max(1, Px(1.3, pxPerMm)), cv::LINE_AA);
    for (int k = dice.Int(2, 4); k > 0; --k) {
        const double angle = dice.Real(0, 2 * std::numbers::pi);
        const cv::Point2d dir(std::cos(angle), std::sin(angle)), across(-dir.y, dir.x);
        const cv::Scalar metal = dice.Chance(0.5) ? steel : brass;
        const cv::Point head(centre + cv::Point(dir * (ring + Px(10, pxPerMm))));
        const int headR = Px(dice.Real(9, 13), pxPerMm);
        const double blade = dice.Real(28, 42) * pxPerMm, bladeW = dice.Real(6, 9) * pxPerMm;
        std::vector<cv::Point> shape;
        // The blade begins at 0.8 of the head's radius, so the head's disc, drawn after it, hides
        // the joint.
        const cv::Point2d root = cv::Point2d(head) + dir * headR * 0.8;
        shape.emplace_back(root + across * bladeW / 2);
        for (int t = 0; t <= 6; ++t) {
            const double along = blade * t / 6.0;
            // One edge of the blade is straight and the other zigzags. For a blade 10 px wide, odd
            // steps leave 8 px of metal and even steps cut it down to 4.
            const double tooth = (t % 2 ? 0.2 : 0.6) * bladeW;
            shape.emplace_back(root + dir * along - across * (bladeW / 2 - tooth));
        }
        shape.emplace_back(root + dir * blade + across * bladeW / 2);
        for (cv::Mat* target : {&c.colour, &c.alpha}) {
            const cv::Scalar value = target == &c.alpha ? cv::Scalar(255) : metal;
            cv::fillPoly(*target, std::vector<std::vector<cv::Point>>{shape}, value, cv::LINE_AA);
            cv::circle(*target, head, headR, value, cv::FILLED, cv::LINE_AA);
        }
        // The hole is painted into colour alone, so it shows as a dark spot on the key and the
        // desk does not appear through it.
        cv::circle(c.colour, head, headR / 3, metal * 0.5, cv::FILLED, cv::LINE_AA);
    }
    return c.Upright(3);
}

Sprite Coins(double pxPerMm, Dice& dice)
{
    const int span = Px(60, pxPerMm);
    Canvas c({span, span}, cv::Scalar());
    for (int k = dice.Int(1, 4); k > 0; --k) {
        const int r = Px(dice.Real(8, 13), pxPerMm);
        // Keeps each coin's centre at least its radius from the edges. This needs a span of twice
        // the radius or more, which 60 mm gives for radii up to 13 mm. Coins may overlap, and
        // later ones lie on top.
        const cv::Point at(dice.Int(r, span - r), dice.Int(r, span - r));
        const cv::Scalar metal = dice.Chance(0.5) ? cv::Scalar(160, 165, 170) : cv::Scalar(60, 140, 190);
        cv::circle(c.colour, at, r, metal, cv::FILLED, cv::LINE_AA);
        cv::circle(c.colour, at, r * 8 / 10, metal * 0.8, std::max(1, r / 10), cv::LINE_AA);
        cv::circle(c.alpha, at, r, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    }
    return c.Upright(2);
}

}  // namespace

Sprite DrawProp(PropKind kind, cv::Point2f centre, cv::Size canvas, double pxPerMm, Dice& dice)
{
    // A cable has already chosen its heading and place, so it skips the turn that the other kinds
    // get below.
    if (kind == PropKind::Cable)
        return Cable(centre, canvas, pxPerMm, dice);
    Sprite upright;
    switch (kind) {
    case PropKind::Ruler: upright = Ruler(pxPerMm, dice); break;
    case PropKind::StickyNote: upright = StickyNote(pxPerMm, dice); break;
    case PropKind::Pen: upright = Pen(pxPerMm, dice); break;
    case PropKind::Phone: upright = Phone(pxPerMm, dice); break;
    case PropKind::Mug: upright = Mug(pxPerMm, dice); break;
    case PropKind::Keys: upright = Keys(pxPerMm, dice); break;
    default: upright = Coins(pxPerMm, dice); break;
    }
    // The angle is rolled after the object is drawn, so adding or removing a roll in any drawer
    // also changes the angle here and every later roll from the same dice.
    return TurnedSprite(upright, dice.Real(0, 360), centre);
}

}  // namespace pell::photodesk
