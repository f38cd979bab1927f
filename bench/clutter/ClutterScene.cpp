/*
 * Builds a picture of a cluttered desk as a phone might take it, together with the true corners of
 * each document on it. A desk is painted, some objects are laid down, documents are warped into
 * place, and more objects go on top; then the whole view is slanted, lit unevenly, blurred, given
 * noise and passed through JPEG. Only the slant moves pixels after the documents are placed, so it
 * alone is applied to the recorded corners. One generator seeded from the scene's seed feeds all
 * the steps, so the order of draws is part of the result.
 */
#include "bench/clutter/ClutterScene.h"

#include "bench/support/RealPages.h"

#include "platform/picture/Picture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <random>

namespace pell::clutter {

namespace {

using Rng = std::mt19937_64;
using scenes::DocumentKind;

// The upper end is excluded here, while `I` below includes both ends.
double U(Rng& r, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(r); }
int I(Rng& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }
cv::Scalar AnyColour(Rng& r) { return cv::Scalar(I(r, 0, 255), I(r, 0, 255), I(r, 0, 255)); }

// Real page pictures, loaded once (BGR, top-down).
const std::vector<cv::Mat>& RealPages()
{
    static std::vector<cv::Mat> pages;
    static std::once_flag once;
    // Loading happens once per process even when scenes are made on several threads; afterwards
    // the list is only read. Files that fail to load or are not 24-bit are skipped, so the list
    // can end up empty and callers must allow for that.
    std::call_once(once, [] {
        const std::filesystem::path folder = bench::RealPagesFolder();
        for (const auto& file : bench::SortedPngFiles(folder)) {
            CPicture picture;
            if (!picture.Load(file) || picture.GetBpp() != 24)
                continue;
            cv::Mat page;
            // The flip writes into a matrix of its own, so the page outlives `picture`, which goes
            // at the end of each round.
            cv::flip(picture.AsMat(), page, 0);  // stored bottom-up
            pages.push_back(page.clone());
        }
    });
    return pages;
}

// Desks: veined stone, a green cutting mat with its grid, dark grained leather, light
// laminate with streaks.
cv::Mat Desk(Rng& r, cv::Size size)
{
    // The matrix starts uninitialised; each case has to fill it completely before drawing details.
    cv::Mat desk(size, CV_8UC3);
    switch (I(r, 0, 3)) {
    case 0: {  // stone: a base with veins of summed sines
        const cv::Vec3f base(float(U(r, 60, 200)), float(U(r, 60, 200)), float(U(r, 60, 200)));
        const double fx = U(r, 0.004, 0.02), fy = U(r, 0.004, 0.02), phase = U(r, 0, 6);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // The eighth power keeps most of the surface at the base colour and darkens only
                // near the crests, which makes thin veins: |v| = 0.8 gives a factor of about 0.94,
                // |v| = 1 gives 0.65.
                const double v = std::sin(x * fx + 4 * std::sin(y * fy + phase) + 2 * std::sin((x + y) * fx * 0.3));
                const float k = float(1 - 0.35 * std::pow(std::abs(v), 8.0));
                const cv::Vec3f c = base * k;
                desk.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]),
                                                     cv::saturate_cast<uchar>(c[2]));
            }
        break;
    }
    case 1: {  // cutting mat
        desk.setTo(cv::Scalar(U(r, 50, 90), U(r, 90, 130), U(r, 30, 60)));
        const int cell = I(r, 18, 40);
        // Every fifth line is thicker, as on a printed grid: with a cell of 20 the lines at 0, 100
        // and 200 are two pixels wide, those between are one.
        for (int x = 0; x < size.width; x += cell)
            cv::line(desk, {x, 0}, {x, size.height}, cv::Scalar(150, 190, 150), x % (cell * 5) ? 1 : 2, cv::LINE_AA);
        for (int y = 0; y < size.height; y += cell)
            cv::line(desk, {0, y}, {size.width, y}, cv::Scalar(150, 190, 150), y % (cell * 5) ? 1 : 2, cv::LINE_AA);
        break;
    }
    case 2: {  // dark leather
        desk.setTo(cv::Scalar(U(r, 10, 45), U(r, 10, 40), U(r, 10, 50)));
        // Grain both lighter and darker than the base, from the scene's own generator.
        cv::Mat speckle(size, CV_32FC3);
        cv::RNG grain(r());
        grain.fill(speckle, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(12));
        cv::GaussianBlur(speckle, speckle, cv::Size(5, 5), 1.5);
        cv::Mat base;
        // Added in floating point because the grain has negative values; the conversion back clips
        // the sum to 0 to 255.
        desk.convertTo(base, CV_32FC3);
        base += speckle;
        base.convertTo(desk, CV_8UC3);
        break;
    }
    default: {  // light laminate
        desk.setTo(cv::Scalar(U(r, 170, 235), U(r, 170, 235), U(r, 170, 235)));
        // Streaks in greys from 175 to 225, each falling or rising by at most 20 pixels across the
        // desk; the blur afterwards softens their edges.
        for (int i = 0; i < 60; ++i) {
            const int y = I(r, 0, size.height);
            cv::line(desk, {0, y}, {size.width, y + I(r, -20, 20)}, cv::Scalar::all(U(r, -25, 25)) + cv::Scalar(200, 200, 200),
                     I(r, 1, 3), cv::LINE_AA);
        }
        cv::GaussianBlur(desk, desk, cv::Size(0, 0), 1.2);
    }
    }
    return desk;
}

// Content of one document, drawn on an upright canvas of its own shape.
cv::Mat Content(Rng& r, DocumentKind kind, cv::Size size, bool darkBorder, bool realPages)
{
    // An empty list to refer to when real pages are not wanted, so that the folder is read only if
    // some scene asks for it.
    static const std::vector<cv::Mat> kNone;
    const std::vector<cv::Mat>& pages = realPages ? RealPages() : kNone;
    cv::Mat content(size, CV_8UC3, cv::Scalar(U(r, 225, 252), U(r, 225, 252), U(r, 225, 252)));
    // A photo is a dark ground under forty random ellipses, so it has no pale paper edge to stand
    // out from a dark desk.
    if (kind == DocumentKind::Photo) {
        content.setTo(cv::Scalar(U(r, 10, 60), U(r, 10, 60), U(r, 10, 60)));
        for (int i = 0; i < 40; ++i)
            cv::ellipse(content, {I(r, 0, size.width), I(r, 0, size.height)},
                        {I(r, 4, size.width / 3 + 5), I(r, 4, size.height / 3 + 5)}, U(r, 0, 180), 0, 360,
                        cv::Scalar(U(r, 0, 140), U(r, 0, 140), U(r, 0, 140)), cv::FILLED, cv::LINE_AA);
        return content;
    }
    if (kind == DocumentKind::Card) {
        // Scaling a random colour to 0.4 and adding 140 keeps each channel between 140 and 242, a
        // pale tint on which the dark text lines show.
        content.setTo(AnyColour(r) * 0.4 + cv::Scalar::all(140));
        cv::rectangle(content, cv::Rect(size.width / 16, size.height / 4, size.width / 4, size.height / 2),
                      cv::Scalar(U(r, 60, 160), U(r, 60, 160), U(r, 60, 160)), cv::FILLED);
        // Five text strokes to the right of the portrait block, at 2/8 to 6/8 of the height, with
        // random right ends.
        for (int i = 0; i < 5; ++i)
            cv::line(content, {size.width * 2 / 5, size.height * (i + 2) / 8},
                     {size.width * I(r, 6, 9) / 10, size.height * (i + 2) / 8}, cv::Scalar::all(30), std::max(1, size.height / 40));
        return content;
    }
    // The printed area within the sheet. For 600 × 840 the dark border is 50 pixels wide at the
    // sides and 60 at top and bottom; otherwise the margins are 30 and 35.
    const cv::Rect inside = darkBorder ? cv::Rect(size.width / 12, size.height / 14, size.width * 5 / 6, size.height * 6 / 7)
                                       : cv::Rect(size.width / 20, size.height / 24, size.width * 9 / 10, size.height * 11 / 12);
    if (darkBorder)
        content.setTo(cv::Scalar(U(r, 10, 70), U(r, 10, 70), U(r, 10, 70)));
    // Without a real page to use, whether unwanted or not loaded, a page falls through to the
    // drawn lines below, as receipts do.
    if (!pages.empty() && kind == DocumentKind::Page) {
        const cv::Mat& page = pages[size_t(I(r, 0, int(pages.size()) - 1))];
        cv::Mat fitted;
        // The page is stretched to the area without keeping its proportions. Matching sizes let
        // the copy below write into `content` itself.
        cv::resize(page, fitted, inside.size(), 0, 0, cv::INTER_AREA);
        fitted.copyTo(content(inside));
    } else {
        content(inside).setTo(cv::Scalar::all(245));
        // Receipts get finer text for their height. A printed area 400 high on a page gives 10:
        // strokes 5 thick, one every 20 pixels.
        const int line = std::max(4, inside.height / (kind == DocumentKind::Receipt ? 60 : 40));
        for (int y = inside.y + line; y < inside.br().y - line; y += line * 2)
            cv::line(content, {inside.x + line, y}, {inside.x + I(r, inside.width / 3, inside.width - line), y},
                     cv::Scalar::all(U(r, 20, 90)), std::max(1, line / 2));
    }
    return content;
}

// Pens, mugs, cables, rulers, sticky notes and phones of many colours.
void Clutter(Rng& r, cv::Mat& desk, cv::Point2f at, double scale)
{
    // Lengths below are pixels on a desk 1600 wide; `scale` adapts them to other sizes. Colour and
    // angle are drawn for each object, even for those that do not use them.
    const cv::Scalar colour = AnyColour(r);
    const double a = U(r, 0, std::numbers::pi);
    const cv::Point2f along(float(std::cos(a)), float(std::sin(a)));
    switch (I(r, 0, 5)) {
    case 0:  // pen
        cv::line(desk, at - along * float(70 * scale), at + along * float(70 * scale), colour, std::max(3, int(8 * scale)),
                 cv::LINE_AA);
        break;
    // A second, half as bright disc inside the first leaves a rim of 9 pixels at full scale.
    case 1:  // mug seen from above
        cv::circle(desk, at, int(45 * scale), colour, cv::FILLED, cv::LINE_AA);
        cv::circle(desk, at, int(36 * scale), colour * 0.5, cv::FILLED, cv::LINE_AA);
        break;
    // Twelve points, 40 pixels apart at full scale. Each turn is at most 0.6 radians, about 34
    // degrees, so the cable bends without sharp kinks.
    case 2: {  // cable
        std::vector<cv::Point> points;
        cv::Point2f p = at;
        double heading = a;
        for (int i = 0; i < 12; ++i) {
            points.emplace_back(p);
            heading += U(r, -0.6, 0.6);
            p += cv::Point2f(float(std::cos(heading)), float(std::sin(heading))) * float(40 * scale);
        }
        cv::polylines(desk, points, false, colour * 0.3, std::max(2, int(6 * scale)), cv::LINE_AA);
        break;
    }
    case 3: {  // ruler
        // `RotatedRect` wants degrees, while the angle here is in radians.
        const cv::RotatedRect ruler(at, cv::Size2f(float(300 * scale), float(30 * scale)), float(a * 180 / std::numbers::pi));
        cv::Point2f c[4];
        ruler.points(c);
        std::vector<cv::Point> poly(c, c + 4);
        cv::fillConvexPoly(desk, poly, cv::Scalar(U(r, 150, 230), U(r, 150, 230), U(r, 150, 230)), cv::LINE_AA);
        break;
    }
    case 4: {  // sticky note
        const cv::RotatedRect note(at, cv::Size2f(float(75 * scale), float(75 * scale)), float(U(r, 0, 90)));
        cv::Point2f c[4];
        note.points(c);
        static const cv::Scalar kNotes[] = {{80, 240, 250}, {190, 120, 250}, {120, 250, 140}, {250, 200, 90}};
        std::vector<cv::Point> poly(c, c + 4);
        cv::fillConvexPoly(desk, poly, kNotes[I(r, 0, 3)], cv::LINE_AA);
        break;
    }
    default: {  // phone
        const cv::RotatedRect phone(at, cv::Size2f(float(75 * scale), float(150 * scale)), float(U(r, 0, 180)));
        cv::Point2f c[4];
        phone.points(c);
        std::vector<cv::Point> poly(c, c + 4);
        cv::fillConvexPoly(desk, poly, cv::Scalar::all(U(r, 5, 40)), cv::LINE_AA);
    }
    }
}

// Corners in the order top left, top right, bottom right, bottom left for angle 0: a 4 × 2
// rectangle at the origin gives (-2,-1), (2,-1), (2,1), (-2,1). The placing of documents pairs
// them with the canvas corners in the same order; another order would mirror or twist the content.
std::array<cv::Point2f, 4> Rectangle(cv::Point2f centre, cv::Size2f size, double angle)
{
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    const cv::Point2f u(c * size.width / 2, s * size.width / 2), v(-s * size.height / 2, c * size.height / 2);
    return {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
}

}  // namespace

scenes::DeskScene GenerateClutterScene(uint32_t seed, const ClutterOptions& options)
{
    // The product is taken in 64 bits and may wrap. As the factor is odd, different seeds still
    // give different values; seed 0 gives 17.
    Rng r(seed * 0x9E3779B97F4A7C15ull + 17);
    const cv::Size size = options.size;
    // Scale against a desk 1600 pixels wide: 800 gives 0.5.
    const double unit = size.width / 1600.0;
    cv::Mat desk = Desk(r, size);
    scenes::DeskScene scene;
    // Half of these, rounded down, lie beneath the documents and the rest on top: of five, two go
    // under and three over.
    const int clutterCount = I(r, 2, 8);
    for (int i = 0; i < clutterCount / 2; ++i)
        Clutter(r, desk, {float(U(r, 0, size.width)), float(U(r, 0, size.height))}, unit);

    // Documents, each in its own share of the desk so that they do not overlap.
    const int count = I(r, options.minDocuments, options.maxDocuments);
    // With a count of 0 the body does not run, so the division by the count is not reached and the
    // scene has no documents.
    for (int i = 0; i < count; ++i) {
        // Pages are listed twice, so they make up two in five documents.
        static const DocumentKind kKinds[] = {DocumentKind::Page, DocumentKind::Page, DocumentKind::Receipt,
                                              DocumentKind::Card, DocumentKind::Photo};
        const DocumentKind kind = kKinds[I(r, 0, 4)];
        // The desk is split into equal columns, one per document. Two on 1600 × 1200 get 800 each,
        // and `room` becomes 0.82 × 800 = 656.
        const float cellWidth = float(size.width) / float(count);
        const float room = std::min(cellWidth, float(size.height)) * 0.82f;
        cv::Size2f docSize;
        switch (kind) {
        case DocumentKind::Page: docSize = {room * 0.68f, room * 0.96f}; break;
        case DocumentKind::Receipt: docSize = {room * float(U(r, 0.2, 0.3)), room * 0.95f}; break;
        case DocumentKind::Card: docSize = {room * 0.55f, room * 0.55f / 1.585f}; break;
        default: docSize = {room * 0.6f, room * 0.42f}; break;
        }
        docSize *= float(U(r, 0.75, 1.0));
        const double diagonal = std::hypot(docSize.width, docSize.height);
        const double angle = U(r, -0.6, 0.6);
        // How far the centre may wander. With room 656 a page shrunk to 0.75 has a diagonal near
        // 579, so about 67 pixels are left each way; at full size nothing is left and the page
        // stays centred in its column.
        const float spare = std::max(0.f, float((room - std::min(room, float(diagonal) * 0.9f)) / 2));
        const cv::Point2f centre(cellWidth * (i + 0.5f) + float(U(r, -spare, spare)),
                                 size.height / 2.f + float(U(r, -spare, spare)));
        const auto corners = Rectangle(centre, docSize, angle);
        // Only pages draw a number here, and one in three gets the dark border; for other kinds
        // the test stops early and the generator does not advance.
        const bool darkBorder = kind == DocumentKind::Page && I(r, 0, 2) == 0;
        const cv::Mat content = Content(r, kind, cv::Size(int(docSize.width), int(docSize.height)), darkBorder, options.realPages);
        // The whole canvas is mapped onto the exact corners, so cutting its size to whole pixels
        // does not shift the recorded outline.
        const cv::Point2f from[4] = {{0, 0}, {float(content.cols), 0}, {float(content.cols), float(content.rows)},
                                     {0, float(content.rows)}};
        const cv::Mat warp = cv::getPerspectiveTransform(from, corners.data());
        cv::Mat placed, mask;
        cv::warpPerspective(content, placed, warp, size, cv::INTER_AREA);
        cv::warpPerspective(cv::Mat(content.size(), CV_8UC1, cv::Scalar(255)), mask, warp, size, cv::INTER_LINEAR);
        // Outside the canvas the warp yields black, which blends into the edge pixels. Keeping
        // only those more than about half covered leaves out most of that dark fringe.
        placed.copyTo(desk, mask > 127);
        // The angle changes sign because image rows run downwards: 0.5 radians turns the document
        // clockwise and is recorded as about -28.6 degrees.
        scene.documents.push_back({kind, corners, float(-angle * 180 / std::numbers::pi)});
        // Something touching or lying across one side, away from the corners.
        if (I(r, 0, 1)) {
            // Side `s` joins corners `s` and `s + 1`; the remainder closes the ring, so side 3
            // runs back to corner 0.
            const int side = I(r, 0, 3);
            const cv::Point2f mid = (corners[size_t(side)] + corners[size_t((side + 1) % 4)]) * 0.5f;
            const cv::Point2f out = mid - centre;
            // `out` points from the centre to the middle of the side. Dividing by its length puts
            // the object 8 to 25 per cent of the diagonal beyond that side, from where it may
            // reach back over the paper.
            Clutter(r, desk, mid + out * (float(U(r, 0.08, 0.25)) * float(diagonal) / float(cv::norm(out))), unit * 0.8);
        }
    }
    // Drawn after the documents, so these objects can hide parts of them, corners included; the
    // recorded corners stay the true ones.
    for (int i = clutterCount / 2; i < clutterCount; ++i)
        Clutter(r, desk, {float(U(r, 0, size.width)), float(U(r, 0, size.height))}, unit);

    // Held by hand: the desk seen at a slant. The true corners follow the same warp.
    const float slant = float(size.width) * float(U(r, 0.0, 0.08));
    const cv::Point2f frame[4] = {{0, 0}, {float(size.width), 0}, {float(size.width), float(size.height)},
                                  {0, float(size.height)}};
    cv::Point2f seen[4];
    // Each corner of the frame moves on its own by up to `slant`, at most 8 per cent of the width,
    // in both directions.
    for (int k = 0; k < 4; ++k)
        seen[k] = frame[k] + cv::Point2f(float(U(r, -slant, slant)), float(U(r, -slant, slant)));
    // Maps the slanted quadrilateral onto the full picture. The image warp and the point transform
    // below both take this matrix in the forward direction, which is what keeps corners and pixels
    // together.
    const cv::Mat view = cv::getPerspectiveTransform(seen, frame);
    // Where the view reaches beyond the desk, the desk is mirrored, so no black wedges appear at
    // the edges.
    cv::warpPerspective(desk, desk, view, size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    for (scenes::SceneDocument& doc : scene.documents) {
        std::vector<cv::Point2f> moved;
        // A corner near the edge can land outside the picture; it is kept as it falls, not
        // clipped.
        cv::perspectiveTransform(std::vector<cv::Point2f>(doc.corners.begin(), doc.corners.end()), moved, view);
        std::copy(moved.begin(), moved.end(), doc.corners.begin());
    }

    // The phone camera: a light falling off to one side, focus blur, noise, JPEG.
    cv::Mat light(size, CV_32FC3);
    const double fall = U(r, 0.0, 0.35), direction = U(r, 0, 2 * std::numbers::pi);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Position along the light's direction as a share of the width, 0 in the centre. With
            // a fall of 0.3 and the direction pointing right, the light is 1.0 at the left edge,
            // 0.85 in the middle and about 0.7 at the right.
            const double t = ((x - size.width / 2.0) * std::cos(direction) + (y - size.height / 2.0) * std::sin(direction)) /
                             size.width;
            light.at<cv::Vec3f>(y, x) = cv::Vec3f::all(float(1 - fall * (t + 0.5)));
        }
    cv::Mat lit;
    // Light, blur and noise are worked out in floating point so that rounding and clipping happen
    // only once, at the conversion back to 8 bits.
    desk.convertTo(lit, CV_32FC3);
    lit = lit.mul(light);
    // The blur scales with the desk, so small and large scenes look equally sharp. It comes before
    // the noise, which it would otherwise smooth away.
    cv::GaussianBlur(lit, lit, cv::Size(0, 0), U(r, 0.4, 1.8) * unit);
    cv::Mat noise(size, CV_32FC3);
    // Seeded from the scene's generator, which keeps the noise tied to the scene's seed.
    cv::RNG sensor(r());
    sensor.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(U(r, 2, 7)));
    lit += noise;
    lit.convertTo(desk, CV_8UC3);
    CPicture picture;
    cv::Mat bottomUp;
    // `CPicture` keeps its rows bottom-up, so the picture is flipped on the way in and flipped
    // back after decoding.
    cv::flip(desk, bottomUp, 0);
    std::vector<uint8_t> jpeg;
    // If creating, encoding or decoding fails, `desk` keeps the uncompressed picture and the scene
    // is still returned.
    if (picture.CreateFromArray(bottomUp.data, size.width, size.height, 24, int(bottomUp.step))) {
        picture.SetJpegQuality(I(r, 45, 85));
        CPicture decoded;
        if (picture.Encode(jpeg, PictureFormat::Jpg) && decoded.Decode(jpeg.data(), jpeg.size()) && decoded.GetBpp() == 24)
            cv::flip(decoded.AsMat(), desk, 0);
    }
    scene.image = desk.clone();
    return scene;
}

}  // namespace pell::clutter
