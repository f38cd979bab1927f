// Composes a photographed desk: the desk plane is drawn from above at a fixed scale,
// documents and clutter are laid on it with their shadows, and a hand-held camera
// with a tilted view maps the plane onto the frame. The true document corners follow
// the same mapping.

#include "bench/detector/PhotoDeskScene.h"

#include "bench/detector/PhotoDeskParts.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pell::photodesk {
namespace {

using scenes::DocumentKind;
using scenes::SceneDocument;
using Quad = std::array<cv::Point2f, 4>;

// Multiply by it to get radians, divide by it to get degrees back.
constexpr double kDegree = std::numbers::pi / 180;

// Where the camera looks: the plane's canvas and the mapping from canvas to frame.
struct View {
    double pxPerMm = 1;
    cv::Size canvas;
    // Each matrix is the inverse of the other, so they have to be set together. Points chosen in
    // the photograph go to the desk through one, and document corners come back through the other.
    cv::Matx33d canvasToFrame, frameToCanvas;

    cv::Point2f ToFrame(cv::Point2f p) const { return Apply(canvasToFrame, p); }
    cv::Point2f ToCanvas(cv::Point2f p) const { return Apply(frameToCanvas, p); }
    static cv::Point2f Apply(const cv::Matx33d& h, cv::Point2f p)
    {
        // The mapping is projective: the third component varies over the plane, and dividing by it
        // is what makes distant parts of the desk smaller.
        const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1);
        return {float(q[0] / q[2]), float(q[1] / q[2])};
    }
};

// A pinhole camera `viewMm` wide across the desk when held level, tilted by pitch and
// yaw and turned by roll; the frame's corners are cast back onto the desk.
View HandHeldView(cv::Size frame, double viewMm, double maxTilt, Dice& dice)
{
    const double fov = dice.Real(55, 70) * kDegree;
    // Focal length in pixels and height above the desk in mm both follow from the field of view.
    // At 60 degrees, a frame 1200 px wide and a 400 mm view give f of about 1039 px and a distance
    // of about 346 mm.
    const double f = frame.width / (2 * std::tan(fov / 2));
    const double distance = viewMm / 2 / std::tan(fov / 2);
    const double pitch = dice.Real(-1, 1) * maxTilt * kDegree, yaw = dice.Real(-0.6, 0.6) * maxTilt * kDegree;
    const double roll = dice.Real(-180, 180) * kDegree;
    const cv::Matx33d rx(1, 0, 0, 0, std::cos(pitch), -std::sin(pitch), 0, std::sin(pitch), std::cos(pitch));
    const cv::Matx33d ry(std::cos(yaw), 0, std::sin(yaw), 0, 1, 0, -std::sin(yaw), 0, std::cos(yaw));
    const cv::Matx33d rz(std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll), 0, 0, 0, 1);
    // Applied to a ray from right to left: roll first, then yaw, then pitch. Roll therefore spins
    // the frame about the viewing axis without changing how far the camera is tilted.
    const cv::Matx33d turn = rx * ry * rz;
    // Pixel centres lie on whole numbers, so the frame's outer edges are half a pixel beyond the
    // first and last centres. FacePlacement uses the same convention for documents.
    const Quad frameQuad = {cv::Point2f(-0.5f, -0.5f), cv::Point2f(frame.width - 0.5f, -0.5f),
                            cv::Point2f(frame.width - 0.5f, frame.height - 0.5f), cv::Point2f(-0.5f, frame.height - 0.5f)};
    Quad deskQuad;  // millimetres on the desk
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d ray = turn * cv::Vec3d((frameQuad[i].x - frame.width / 2.0) / f, (frameQuad[i].y - frame.height / 2.0) / f, 1);
        // Stretches the ray until its depth equals the distance to the desk plane. This works only
        // while ray[2] is positive; greater tilts, wider fields of view and taller frames all
        // bring corner rays closer to the horizon, where the landing point runs off to infinity.
        const double t = distance / ray[2];
        deskQuad[i] = cv::Point2f(float(t * ray[0]), float(t * ray[1]));
    }
    // The canvas is as fine as the frame where the desk comes nearest the camera.
    double finest = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        finest = std::max(finest, cv::norm(frameQuad[j] - frameQuad[i]) / cv::norm(deskQuad[j] - deskQuad[i]));
    }
    float left = deskQuad[0].x, top = deskQuad[0].y, right = left, bottom = top;
    for (const cv::Point2f& p : deskQuad)
        left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x), bottom = std::max(bottom, p.y);
    const cv::Rect2f deskBounds(left, top, right - left, bottom - top);
    const double marginMm = 20;
    View view;
    view.pxPerMm = finest;
    const double areaMm = (deskBounds.width + 2 * marginMm) * (deskBounds.height + 2 * marginMm);
    // Limits the canvas to about 1.6 times the frame's pixel count, since a tilted view can cover
    // a lot of desk. A 1200 by 1600 frame over 300000 square mm, margins included, is held to
    // sqrt(3072000 / 300000) = 3.2 px per mm.
    view.pxPerMm = std::min(view.pxPerMm, std::sqrt(1.6 * frame.area() / areaMm));
    view.canvas = cv::Size(int(std::ceil((deskBounds.width + 2 * marginMm) * view.pxPerMm)),
                           int(std::ceil((deskBounds.height + 2 * marginMm) * view.pxPerMm)));
    cv::Point2f canvasQuad[4], frameCorners[4];
    for (int i = 0; i < 4; ++i) {
        // Shifts the desk so that its bounds start 20 mm inside the canvas, then scales to pixels.
        // Both arrays keep the same corner order, because the transform pairs points by index.
        canvasQuad[i] = (deskQuad[i] - deskBounds.tl() + cv::Point2f(float(marginMm), float(marginMm))) * float(view.pxPerMm);
        frameCorners[i] = frameQuad[i];
    }
    view.canvasToFrame = cv::Matx33d(cv::getPerspectiveTransform(canvasQuad, frameCorners));
    view.frameToCanvas = view.canvasToFrame.inv();
    return view;
}

// Corners run top-left, top-right, bottom-right, bottom-left as the face reads upright, whatever
// its turn on the desk. They come from the placement and not from the sprite's pixels, and they
// feed the clash test, the label map and the reported answer.
struct Placed {
    DocumentKind kind;
    Quad canvasCorners;
    Sprite sprite;
};

cv::Size2d DocumentSizeMm(DocumentKind kind, Dice& dice)
{
    switch (kind) {
    case DocumentKind::Page: {
        const cv::Size2d sizes[] = {{210, 297}, {148, 210}, {216, 279}, {200, 270}};
        return sizes[dice.Int(0, 3)];
    }
    case DocumentKind::Receipt: return {dice.Real(57, 80), dice.Real(110, 260)};
    case DocumentKind::Card: return {85.6, 54};
    default: {
        const cv::Size2d sizes[] = {{102, 152}, {89, 127}, {127, 178}};
        const cv::Size2d s = sizes[dice.Int(0, 2)];
        // Photos lie either way round, so half of them have width and height exchanged before the
        // face is drawn.
        return dice.Chance(0.5) ? s : cv::Size2d(s.height, s.width);
    }
    }
}

DocumentKind PickKind(Dice& dice)
{
    const double r = dice.Real(0, 1);
    // The thresholds are running totals, giving 30% pages, 25% receipts, 20% cards and 25% photos.
    // A roll of 0.6 is a card.
    return r < 0.3 ? DocumentKind::Page : r < 0.55 ? DocumentKind::Receipt : r < 0.75 ? DocumentKind::Card : DocumentKind::Photo;
}

Face DrawFace(DocumentKind kind, cv::Size px, double pxPerMm, bool darkDesk, const std::vector<cv::Mat>& pages, Dice& dice)
{
    switch (kind) {
    case DocumentKind::Page: return DrawPage(px, pxPerMm, darkDesk, pages, dice);
    case DocumentKind::Receipt: return DrawReceipt(px, pxPerMm, pages, dice);
    case DocumentKind::Card: return DrawCard(px, pxPerMm, pages, dice);
    default: return DrawPhoto(px, pxPerMm, dice);
    }
}

bool InsideFrame(const Quad& frameCorners, cv::Size frame)
{
    // Two percent of the shorter side, so 24 px on a 1200 by 1600 frame. Testing the four corners
    // is enough: the allowed area is convex, so the edges between them stay inside as well.
    const float margin = 0.02f * float(std::min(frame.width, frame.height));
    for (const cv::Point2f& p : frameCorners)
        if (p.x < margin || p.y < margin || p.x > frame.width - margin || p.y > frame.height - margin)
            return false;
    return true;
}

Quad Grown(const Quad& q, float by)
{
    const cv::Point2f middle = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    Quad out;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f away = q[i] - middle;
        // Each corner moves `by` along its own diagonal, so the sides move out by less than that.
        // With half sides of 30 and 40 the diagonal is 50, and growing by 10 moves the sides by 6
        // and 8. A corner on the middle would divide by zero, which the 4 px minimum face size
        // prevents.
        out[i] = q[i] + away * (by / float(cv::norm(away)));
    }
    return out;
}

bool Clashes(const Quad& a, const std::vector<Placed>& placed, float gapPx)
{
    // Only the new document is grown, so the gap is counted once. The test runs on the canvas,
    // where a millimetre has the same length everywhere, and not in the tilted frame.
    const Quad grown = Grown(a, gapPx);
    for (const Placed& other : placed) {
        std::vector<cv::Point2f> overlap;
        const std::vector<cv::Point2f> p(grown.begin(), grown.end()), q(other.canvasCorners.begin(), other.canvasCorners.end());
        if (cv::intersectConvexConvex(p, q, overlap) > 0)
            return true;
    }
    return false;
}

// The affine map that turns a face of `px` by `degrees` about its middle and puts that
// middle at `centre`; `corners` receives the face's outer corners on the canvas.
cv::Matx23d FacePlacement(cv::Size px, cv::Point2f centre, double degrees, Quad& corners)
{
    const double a = degrees * kDegree, c = std::cos(a), s = std::sin(a);
    const double mx = (px.width - 1) / 2.0, my = (px.height - 1) / 2.0;
    // The translation is whatever carries the turned middle onto `centre`. An unturned face of 101
    // by 51 at (300, 200) has its middle at (50, 25) and moves by (250, 175); its outer corners
    // then span x from 249.5 to 350.5, exactly 101 px.
    const cv::Matx23d m(c, -s, centre.x - (c * mx - s * my), s, c, centre.y - (s * mx + c * my));
    const float w = float(px.width) - 0.5f, h = float(px.height) - 0.5f;
    const cv::Point2f own[4] = {{-0.5f, -0.5f}, {w, -0.5f}, {w, h}, {-0.5f, h}};
    for (int i = 0; i < 4; ++i)
        corners[i] = cv::Point2f(float(m(0, 0) * own[i].x + m(0, 1) * own[i].y + m(0, 2)),
                                 float(m(1, 0) * own[i].x + m(1, 1) * own[i].y + m(1, 2)));
    return m;
}

Sprite LayFace(const Face& face, cv::Matx23d m, const Quad& corners)
{
    // Two extra pixels on each side leave room for the blended edge of a turned face.
    const cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end())) + cv::Size(4, 4) - cv::Point(2, 2);
    // `m` maps to canvas pixels; taking off the box's corner makes it map to sprite pixels. It is
    // the function's own copy, so the caller's placement is unaffected.
    m(0, 2) -= box.x;
    m(1, 2) -= box.y;
    Sprite out;
    // Colour repeats its border pixels while alpha falls to 0 outside. The edge therefore fades by
    // coverage alone, without black bleeding into the paper's colour.
    cv::warpAffine(face.colour, out.colour, m, box.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::warpAffine(face.alpha, out.alpha, m, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    out.origin = box.tl();
    return out;
}

// Whether a clutter object would hide a document's corner, or too much of it: the
// documents stay findable by a person looking at the photograph.
bool HidesTooMuch(const Sprite& prop, const std::vector<Placed>& docs, const cv::Mat& labels, double pxPerMm)
{
    const cv::Rect own(prop.origin, prop.alpha.size());
    // A disc of 6 mm around each corner has to stay clear, sampled every second pixel. The bar of
    // 40 is low enough that even a clear ruler, with a coverage of 50 or more, counts as hiding a
    // corner.
    const int radius = std::max(4, int(6 * pxPerMm));
    for (const Placed& doc : docs)
        for (const cv::Point2f& corner : doc.canvasCorners)
            for (int dy = -radius; dy <= radius; dy += 2)
                for (int dx = -radius; dx <= radius; dx += 2) {
                    const cv::Point p(cvRound(corner.x) + dx - own.x, cvRound(corner.y) + dy - own.y);
                    if (dx * dx + dy * dy <= radius * radius && p.x >= 0 && p.y >= 0 && p.x < own.width && p.y < own.height &&
                        prop.alpha.at<uint8_t>(p) > 40)
                        return true;
                }
    const cv::Rect shared = own & cv::Rect(0, 0, labels.cols, labels.rows);
    // Slot 0 gathers bare desk and slot k + 1 document k, matching the label map. Only coverage
    // above 100 counts here, so most clear rulers may lie across a page. Labels are 8-bit, which
    // leaves room for 255 documents.
    std::vector<int> covered(docs.size() + 1, 0);
    for (int y = shared.y; y < shared.br().y; ++y)
        for (int x = shared.x; x < shared.br().x; ++x)
            if (prop.alpha.at<uint8_t>(y - own.y, x - own.x) > 100)
                ++covered[labels.at<uint8_t>(y, x)];
    // The limit of 20% applies to this object alone; earlier objects over the same document are
    // not added in.
    for (size_t k = 0; k < docs.size(); ++k)
        if (covered[k + 1] > 0.2 * cv::contourArea(std::vector<cv::Point2f>(docs[k].canvasCorners.begin(), docs[k].canvasCorners.end())))
            return true;
    return false;
}

PropKind PickProp(bool cardShot, Dice& dice)
{
    // Cables, rulers and sticky notes share this 60%, and the remaining 40% falls through to the
    // even draw over all eight kinds. In card shots each of the three comes up with probability
    // 0.2 + 0.05 = 0.25, and each other kind with 0.05.
    if (cardShot && dice.Chance(0.6)) {
        const PropKind usual[] = {PropKind::Cable, PropKind::Ruler, PropKind::StickyNote};
        return usual[dice.Int(0, 2)];
    }
    return PropKind(dice.Int(0, int(PropKind::Count) - 1));
}

// The shadow of the photographer's hand or phone: a large, very soft dark patch.
void HandShadow(cv::Mat& canvas, double pxPerMm, Dice& dice)
{
    // Worked at an eighth of the canvas size, which is why every length below is divided by 8. The
    // patch is so soft that enlarging it again loses nothing visible.
    cv::Mat patch = cv::Mat::zeros(canvas.size() / 8, CV_32F);
    const cv::Point centre(dice.Int(0, patch.cols), dice.Int(0, patch.rows));
    const cv::Size axes(int(dice.Real(80, 250) * pxPerMm / 8), int(dice.Real(60, 160) * pxPerMm / 8));
    cv::ellipse(patch, centre, axes, dice.Real(0, 180), 0, 360, cv::Scalar(1.0), cv::FILLED);
    SoftBlur(patch, dice.Real(10, 40) * pxPerMm / 8);
    cv::resize(patch, patch, canvas.size(), 0, 0, cv::INTER_LINEAR);
    const double depth = dice.Real(0.15, 0.4);
    // Turns the patch into a factor per pixel: 1 outside the shadow and 1 - depth at its core, so
    // a depth of 0.3 keeps 70% of the light. It is copied to three channels to match the canvas in
    // the multiplication.
    cv::Mat keep = 1.0 - patch * depth, keep3, canvas32;
    cv::merge(std::vector<cv::Mat>{keep, keep, keep}, keep3);
    canvas.convertTo(canvas32, CV_32FC3);
    cv::multiply(canvas32, keep3, canvas32);
    canvas32.convertTo(canvas, CV_8UC3);
}

}  // namespace

scenes::DeskScene GeneratePhotoDeskScene(uint32_t seed, const PhotoDeskOptions& options)
{
    // All choices come from this one sequence, including those of failed attempts. Adding,
    // removing or reordering a roll anywhere changes everything after it for the same seed.
    Dice dice(seed ^ 0x5f3759dfu);
    const cv::Size frame = options.size;
    // Taking the smaller of the two limits as the lower end keeps the range valid when the minimum
    // is set above the maximum.
    const int wanted = dice.Int(std::min(options.minDocuments, options.maxDocuments), options.maxDocuments);
    // One photograph in five is a close shot of a card held at a slant over clutter.
    const bool cardShot = wanted > 0 && dice.Chance(0.2);
    const View view = HandHeldView(frame, cardShot ? dice.Real(170, 300) : dice.Real(380, 640), cardShot ? 30 : 18, dice);
    const double pxPerMm = view.pxPerMm;

    cv::Mat canvas = DrawDesk(DeskKind(dice.Int(0, int(DeskKind::Count) - 1)), view.canvas, pxPerMm, dice);
    // Judged by the mean of the green channel on the bare desk, so it must be taken before
    // anything is laid on it.
    const bool darkDesk = cv::mean(canvas)[1] < 90;
    Light light;
    // Shadows reach 0.05 to 0.3 mm per mm of height. At 0.2, a mug standing 90 mm high throws one
    // of 18 mm, while a sheet lifted 1 mm throws only 0.2 mm.
    const double towards = dice.Real(0, 2 * std::numbers::pi), reach = dice.Real(0.05, 0.3) * pxPerMm;
    light.shadowPerMm = cv::Point2f(float(std::cos(towards) * reach), float(std::sin(towards) * reach));
    light.softPx = dice.Real(1.5, 5) * pxPerMm;
    light.strength = dice.Real(0.2, 0.5);

    // A named empty list, because `pages` is a reference and needs something that lives as long as
    // it does.
    const std::vector<cv::Mat> noPages;
    const std::vector<cv::Mat>& pages = options.realPages ? RealPagePictures() : noPages;
    auto randomCanvasPoint = [&](double low, double high) {
        // Picks the point as a fraction of the photograph and casts it onto the desk, so objects
        // spread evenly over the picture and not over the tilted plane.
        return view.ToCanvas(cv::Point2f(float(dice.Real(low, high) * frame.width), float(dice.Real(low, high) * frame.height)));
    };

    std::vector<Placed> docs;
    for (int n = 0; n < wanted; ++n) {
        DocumentKind kind = cardShot && n == 0 ? DocumentKind::Card : PickKind(dice);
        // Every attempt rolls a new size, place and angle. A document that finds no room in 60
        // attempts is left out, so the scene can hold fewer than `wanted`.
        for (int attempt = 0; attempt < 60; ++attempt) {
            if (attempt == 30 && kind == DocumentKind::Page)
                kind = PickKind(dice);  // a page that does not fit: try something smaller
            const cv::Size2d mm = DocumentSizeMm(kind, dice);
            const cv::Size px(std::max(4, int(std::lround(mm.width * pxPerMm))), std::max(4, int(std::lround(mm.height * pxPerMm))));
            const cv::Point2f centre = randomCanvasPoint(0.15, 0.85);
            const double degrees = dice.Real(-180, 180);
            Quad corners;
            const cv::Matx23d placement = FacePlacement(px, centre, degrees, corners);
            Quad inFrame;
            for (int i = 0; i < 4; ++i)
                inFrame[i] = view.ToFrame(corners[i]);
            // Both tests need only the corners, so they run before the costly drawing of the face.
            if (!InsideFrame(inFrame, frame) || Clashes(corners, docs, float(6 * pxPerMm)))
                continue;
            const Face face = DrawFace(kind, px, pxPerMm, darkDesk, pages, dice);
            Placed placed{kind, corners, LayFace(face, placement, corners)};
            placed.sprite.liftMm = kind == DocumentKind::Page || kind == DocumentKind::Receipt ? dice.Real(1, 6) : dice.Real(0.5, 2);
            docs.push_back(std::move(placed));
            break;
        }
    }

    // Marks each pixel with its document's number plus one, leaving 0 for desk. It has to be
    // complete before the clutter loop, which uses it to measure how much an object hides.
    cv::Mat labels = cv::Mat::zeros(view.canvas, CV_8U);
    for (size_t k = 0; k < docs.size(); ++k) {
        std::vector<cv::Point> poly;
        for (const cv::Point2f& p : docs[k].canvasCorners)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillConvexPoly(labels, poly, cv::Scalar(double(k + 1)));
    }
    std::vector<Sprite> under, over;
    const int props = docs.empty() ? dice.Int(4, 12) : cardShot ? dice.Int(4, 9) : dice.Int(3, 10);
    for (int n = 0; n < props; ++n) {
        const PropKind kind = PickProp(cardShot, dice);
        const bool below = dice.Chance(0.3);
        for (int attempt = 0; attempt < 4; ++attempt) {
            Sprite prop = DrawProp(kind, randomCanvasPoint(-0.05, 1.05), view.canvas, pxPerMm, dice);
            // An object underneath is accepted at once, since the documents are painted over it.
            // One on top gets four attempts at a harmless place and is dropped if all of them
            // fail.
            if (below) {
                under.push_back(std::move(prop));
                break;
            }
            if (!HidesTooMuch(prop, docs, labels, pxPerMm)) {
                over.push_back(std::move(prop));
                break;
            }
        }
    }

    // Painting order is stacking order. Each Composite darkens what is already there before
    // painting its sprite, so clutter on top also throws its shadow onto the documents.
    for (const Sprite& prop : under)
        Composite(canvas, prop, light);
    for (const Placed& doc : docs)
        Composite(canvas, doc.sprite, light);
    for (const Sprite& prop : over)
        Composite(canvas, prop, light);
    if (dice.Chance(0.25))
        HandShadow(canvas, pxPerMm, dice);

    scenes::DeskScene scene;
    // The camera's effects come after this mapping because they belong to the frame's pixels and
    // not to the desk's.
    cv::warpPerspective(canvas, scene.image, cv::Mat(view.canvasToFrame), frame, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    ApplyCamera(scene.image, dice);
    for (const Placed& doc : docs) {
        SceneDocument out;
        out.kind = doc.kind;
        for (int i = 0; i < 4; ++i)
            out.corners[i] = view.ToFrame(doc.canvasCorners[i]);
        const cv::Point2f top = out.corners[1] - out.corners[0];
        // Image y points down, so the sign is flipped to make anticlockwise turns positive. A top
        // edge running by (100, -100), up and to the right, gives +45 degrees.
        out.angle = float(-std::atan2(top.y, top.x) / kDegree);
        scene.documents.push_back(out);
    }
    return scene;
}

}  // namespace pell::photodesk
