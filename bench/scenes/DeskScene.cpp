/*
 * Draws a desk photograph from a seed and records where each document lies. GenerateDeskScene
 * paints the desk, then tries random placements and keeps those that fit in the frame and clear of
 * earlier documents; each one kept gets a shadow and a face warped onto its corners. Light, blur
 * and noise are applied to the whole picture at the end. Two generators run through all the steps,
 * so adding, removing or reordering a random draw changes everything drawn after it for the same
 * seed. The canvas stays in floating point until the last conversion, so steps may pass 0 or 255
 * without being clipped.
 */
#include "bench/scenes/DeskScene.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace pell::scenes {

namespace {

using Random = std::mt19937;

double Uniform(Random& r, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(r);
}

// Gives an index from 0 to count - 1; count must be at least 1.
int Pick(Random& r, int count)
{
    return std::uniform_int_distribution<int>(0, count - 1)(r);
}

// Smooth random field in [0, 1] with features about `cell` pixels large.
cv::Mat SmoothNoise(Random& r, cv::Size size, int cell)
{
    // Two extra cells and a minimum of two keep the grid usable for small images. For 1296 x 972
    // and a cell of 60 it has 23 columns and 18 rows.
    cv::Mat coarse(std::max(2, size.height / cell + 2), std::max(2, size.width / cell + 2), CV_32F);
    for (int y = 0; y < coarse.rows; ++y)
        for (int x = 0; x < coarse.cols; ++x)
            coarse.at<float>(y, x) = static_cast<float>(Uniform(r, 0, 1));
    cv::Mat field;
    cv::resize(coarse, field, size, 0, 0, cv::INTER_CUBIC);
    return field;
}

// Paints a plain base colour and, for two of the three textures, adds a pattern that varies around
// zero, so the mean colour stays close to the base.
cv::Mat RenderDesk(Random& r, cv::RNG& noise, cv::Size size)
{
    static const cv::Scalar kDeskColours[] = {
        {55, 55, 58}, {38, 68, 112}, {52, 92, 44}, {118, 116, 112}, {112, 66, 34}, {140, 160, 172}, {30, 30, 30}, {70, 90, 140},
    };
    // The count must equal the number of colours in the table. Their channels are in BGR order, as
    // in the finished image.
    const cv::Scalar base = kDeskColours[Pick(r, 8)];
    cv::Mat desk(size, CV_32FC3, base);
    const int texture = Pick(r, 3);  // 0 plain, 1 wood grain, 2 fabric
    if (texture == 1) {
        const cv::Mat warp = SmoothNoise(r, size, 60);
        const double period = Uniform(r, 14, 40), direction = Uniform(r, 0, std::numbers::pi), amplitude = Uniform(r, 6, 14);
        const double c = std::cos(direction), s = std::sin(direction);
        for (int y = 0; y < size.height; ++y) {
            cv::Vec3f* row = desk.ptr<cv::Vec3f>(y);
            for (int x = 0; x < size.width; ++x) {
                // t counts stripes along the chosen direction: with a period of 20, moving 20
                // pixels that way adds 1, one full sine wave. The smooth noise shifts the phase by
                // up to about three stripes, which bends the straight lines into grain.
                const double t = (x * c + y * s) / period + 3 * warp.at<float>(y, x);
                const float v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * t));
                // Red varies most and blue least, which gives the grain a warm tone.
                row[x] += cv::Vec3f(v * 0.6f, v * 0.8f, v);
            }
        }
    } else if (texture == 2) {
        cv::Mat grain(size, CV_32F);
        noise.fill(grain, cv::RNG::NORMAL, 0, Uniform(r, 8, 16));
        // Blurring joins single-pixel noise into small clumps and also lowers its contrast, so the
        // visible spread is less than the deviation drawn above.
        cv::GaussianBlur(grain, grain, {0, 0}, 1.2);
        for (int y = 0; y < size.height; ++y) {
            cv::Vec3f* row = desk.ptr<cv::Vec3f>(y);
            const float* g = grain.ptr<float>(y);
            for (int x = 0; x < size.width; ++x)
                row[x] += cv::Vec3f(g[x], g[x], g[x]);
        }
    }
    return desk;
}

// Imitates text with rows of filled bars. The paper is passed by value, but a cv::Mat copy shares
// its pixels, so the caller's image is drawn on. Margin and line height are fractions of the
// width: at 510 pixels, 0.1 and 0.012 give a margin of 51, bars 6 high and a new row every 12.
void DrawTextLines(Random& r, cv::Mat paper, double margin, double lineHeight, cv::Scalar ink)
{
    const int m = static_cast<int>(margin * paper.cols);
    const int lh = std::max(3, static_cast<int>(lineHeight * paper.cols));
    for (int y = m; y + lh < paper.rows - m; y += 2 * lh) {
        // About one row in seven stays empty, like a gap between paragraphs.
        if (Uniform(r, 0, 1) < 0.15)
            continue;
        const int right = m + static_cast<int>((paper.cols - 2 * m) * Uniform(r, 0.3, 1.0));
        for (int x = m; x < right;) {
            const int word = static_cast<int>(lh * Uniform(r, 1.5, 6));
            // The last bar is cut at the row's right end. The step of word + lh leaves a gap one
            // line height wide and, as lh is at least 3, always moves forward.
            cv::rectangle(paper, cv::Rect(x, y, std::min(word, right - x), lh), ink, cv::FILLED);
            x += word + lh;
        }
    }
}

// The document's face in its own pixels.
cv::Mat RenderFace(Random& r, DocumentKind kind, cv::Size size)
{
    cv::Mat face;
    switch (kind) {
    case DocumentKind::Page: {
        // Only blue varies, so the paper ranges from slightly yellow at -6 to nearly neutral at 4.
        const double tint = Uniform(r, -6, 4);
        face = cv::Mat(size, CV_32FC3, cv::Scalar(238 + tint, 242, 244));
        DrawTextLines(r, face, 0.1, 0.012, cv::Scalar(40, 40, 40));
        if (Uniform(r, 0, 1) < 0.4)
            cv::rectangle(face, cv::Rect(size.width / 10, size.height / 8, size.width / 3, size.height / 10),
                          cv::Scalar(Uniform(r, 40, 200), Uniform(r, 40, 200), Uniform(r, 40, 200)), cv::FILLED);
        break;
    }
    case DocumentKind::Receipt:
        face = cv::Mat(size, CV_32FC3, cv::Scalar(232, 238, 240));
        DrawTextLines(r, face, 0.08, 0.025, cv::Scalar(70, 70, 70));
        break;
    case DocumentKind::Card: {
        const cv::Scalar colour(Uniform(r, 20, 230), Uniform(r, 20, 230), Uniform(r, 20, 230));
        face = cv::Mat(size, CV_32FC3, colour);
        // Brightness rises from 20 below the card's colour at the left edge to almost 20 above it
        // at the right.
        for (int x = 0; x < size.width; ++x)
            face.col(x) += cv::Scalar::all(40.0 * x / size.width - 20);
        cv::rectangle(face, cv::Rect(size.width / 12, size.height / 3, size.width / 6, size.height / 6), cv::Scalar(60, 170, 200),
                      cv::FILLED);
        // The submatrix shares pixels with the face, so the bars land in the card's lower half,
        // below the small block.
        DrawTextLines(r, face(cv::Rect(0, size.height / 2, size.width, size.height / 2)), 0.08, 0.03, cv::Scalar(240, 240, 240));
        break;
    }
    case DocumentKind::Photo: {
        face = cv::Mat(size, CV_32FC3, cv::Scalar(Uniform(r, 30, 200), Uniform(r, 30, 200), Uniform(r, 30, 200)));
        for (int i = 0; i < 12; ++i)
            cv::ellipse(face, cv::Point(Pick(r, size.width), Pick(r, size.height)),
                        cv::Size(Pick(r, size.width / 3) + 4, Pick(r, size.height / 3) + 4), Uniform(r, 0, 180), 0, 360,
                        cv::Scalar(Uniform(r, 0, 255), Uniform(r, 0, 255), Uniform(r, 0, 255)), cv::FILLED);
        // Half the photos get a pale border. The picture's outer strip is replaced, not shrunk to
        // fit, so the face keeps its size and its corners remain the outer corners of the print.
        if (Uniform(r, 0, 1) < 0.5) {
            const int border = std::max(2, size.width / 25);
            cv::Mat framed(size, CV_32FC3, cv::Scalar(240, 242, 242));
            face(cv::Rect(border, border, size.width - 2 * border, size.height - 2 * border))
                .copyTo(framed(cv::Rect(border, border, size.width - 2 * border, size.height - 2 * border)));
            face = framed;
        }
        break;
    }
    }
    return face;
}

// Size in millimetres, portrait or landscape at random.
cv::Size2d DocumentSize(Random& r, DocumentKind kind)
{
    cv::Size2d mm;
    switch (kind) {
    case DocumentKind::Page: mm = Pick(r, 2) ? cv::Size2d(210, 297) : cv::Size2d(148, 210); break;
    case DocumentKind::Receipt: mm = cv::Size2d(Uniform(r, 57, 80), Uniform(r, 110, 240)); break;
    case DocumentKind::Card: mm = cv::Size2d(85.6, 54); break;
    case DocumentKind::Photo: mm = cv::Size2d(150, 100); break;
    }
    // Even odds of swapping the sides, for every kind.
    if (Pick(r, 2))
        std::swap(mm.width, mm.height);
    return mm;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new kind lacks a name. "?" is returned
// only for a value outside the enumeration.
const char* KindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Page: return "page";
    case DocumentKind::Receipt: return "receipt";
    case DocumentKind::Card: return "card";
    case DocumentKind::Photo: return "photo";
    }
    return "?";
}

DeskScene GenerateDeskScene(uint32_t seed, const SceneOptions& options)
{
    Random r(seed);
    // OpenCV's noise comes from its own generator, seeded from the scene's seed too.
    cv::RNG noiseSource(0x5eed0000ULL + seed);
    const cv::Size size = options.size;
    cv::Mat canvas = RenderDesk(r, noiseSource, size);
    const std::vector<DocumentKind> kinds = options.kinds.empty()
        ? std::vector<DocumentKind>{DocumentKind::Page, DocumentKind::Receipt, DocumentKind::Card, DocumentKind::Photo}
        : options.kinds;
    // A page needs a wide field of view to fit at any angle, so a scene that starts with
    // one is framed wider; small documents alone are framed closer.
    const bool leadPage = std::find(kinds.begin(), kinds.end(), DocumentKind::Page) != kinds.end() &&
                          (kinds.size() == 1 || Uniform(r, 0, 1) < 0.35);
    // Field of view across the frame, in millimetres.
    const double pixelsPerMm = size.width / (leadPage ? Uniform(r, 480, 600) : Uniform(r, 380, 560));
    const double margin = 0.025 * size.width;
    // Equal or reversed limits give the minimum, because the distribution requires its lower bound
    // not to exceed the upper one.
    const int wanted = options.maxDocuments <= options.minDocuments
        ? options.minDocuments
        : std::uniform_int_distribution<int>(options.minDocuments, options.maxDocuments)(r);

    DeskScene scene;
    // Space already taken, including a gap around every document.
    cv::Mat taken(size, CV_8U, cv::Scalar(0));
    // Rejected placements use up attempts too, so a crowded frame can end with fewer documents
    // than wanted, or none.
    for (int attempt = 0; attempt < 80 && static_cast<int>(scene.documents.size()) < wanted; ++attempt) {
        // The leading page is retried until one has been placed; only then are other kinds drawn.
        const DocumentKind kind = leadPage && scene.documents.empty() ? DocumentKind::Page
                                                                      : kinds[Pick(r, static_cast<int>(kinds.size()))];
        const cv::Size2d mm = DocumentSize(r, kind);
        const double w = mm.width * pixelsPerMm, h = mm.height * pixelsPerMm;
        const double angle = Uniform(r, -options.maxAngle, options.maxAngle);
        const cv::Point2d centre(Uniform(r, 0, size.width), Uniform(r, 0, size.height));
        const double a = angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
        const double diagonal = std::hypot(w, h);
        SceneDocument doc{kind, {}, static_cast<float>(angle)};
        // Clockwise from the top left, the order that SceneDocument promises and that the face's
        // corners follow below. All three must agree, or the face would be mirrored or turned.
        const cv::Point2d local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        bool inside = true;
        for (int i = 0; i < 4; ++i) {
            // Counter-clockwise on screen: y grows downward.
            const cv::Point2d p(centre.x + local[i].x * c + local[i].y * s, centre.y - local[i].x * s + local[i].y * c);
            // Each corner moves on its own by up to 1.5 % of the diagonal per axis, 12 pixels for
            // a diagonal of 800. This turns the rectangle into a general quadrilateral and so
            // gives the perspective.
            const cv::Point2d tilt(std::clamp(Uniform(r, -1, 1), -1.0, 1.0) * 0.015 * diagonal,
                                   std::clamp(Uniform(r, -1, 1), -1.0, 1.0) * 0.015 * diagonal);
            doc.corners[i] = cv::Point2f(p + tilt);
            // The test uses the shifted corners, so the corners reported as the truth are all
            // within the margin.
            inside &= doc.corners[i].x > margin && doc.corners[i].y > margin && doc.corners[i].x < size.width - margin &&
                      doc.corners[i].y < size.height - margin;
        }
        if (!inside)
            continue;
        std::vector<cv::Point> outline;
        for (const cv::Point2f& p : doc.corners)
            outline.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::Mat footprint(size, CV_8U, cv::Scalar(0));
        cv::fillConvexPoly(footprint, outline, cv::Scalar(255));
        // The element is as wide as the margin, 32 pixels in a frame 1296 wide, and so widens the
        // outline by about 16 on each side. Earlier footprints were widened too, which keeps
        // documents about 32 pixels apart.
        cv::dilate(footprint, footprint, cv::getStructuringElement(cv::MORPH_ELLIPSE, {int(margin), int(margin)}));
        if (cv::countNonZero(footprint & taken) > 0)
            continue;
        // Space is claimed only here, once a placement has been accepted; rejected ones leave no
        // trace in the mask.
        taken |= footprint;

        // Soft shadow cast away from the light.
        cv::Mat shadow(size, CV_32F, cv::Scalar(0));
        // Both offsets are positive, so shadows fall to the lower right.
        const cv::Point shift(cvRound(Uniform(r, 2, 10)), cvRound(Uniform(r, 2, 10)));
        std::vector<cv::Point> shifted;
        for (const cv::Point& p : outline)
            shifted.push_back(p + shift);
        cv::fillConvexPoly(shadow, shifted, cv::Scalar(1.0));
        cv::GaussianBlur(shadow, shadow, {0, 0}, Uniform(r, 3, 9));
        const float strength = static_cast<float>(Uniform(r, 0.1, 0.35));
        // The whole outline is darkened, by at most 35 %. The face is painted over it afterwards,
        // so only the rim beyond the document remains visible; the order of the two steps matters.
        for (int y = 0; y < size.height; ++y) {
            cv::Vec3f* row = canvas.ptr<cv::Vec3f>(y);
            const float* sh = shadow.ptr<float>(y);
            for (int x = 0; x < size.width; ++x)
                row[x] *= 1 - strength * sh[x];
        }

        // The face is drawn upright at its size in the frame; the warp adds rotation and
        // perspective. The minimum of 8 pixels keeps tiny documents drawable.
        const cv::Size faceSize(std::max(8, cvRound(w)), std::max(8, cvRound(h)));
        const cv::Mat face = RenderFace(r, kind, faceSize);
        const cv::Point2f from[4] = {{0, 0}, {float(faceSize.width - 1), 0}, {float(faceSize.width - 1), float(faceSize.height - 1)},
                                     {0, float(faceSize.height - 1)}};
        const cv::Mat transform = cv::getPerspectiveTransform(from, doc.corners.data());
        cv::Mat placed, coverage;
        cv::warpPerspective(face, placed, transform, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        // Warping an all-ones image the same way yields the blend weight: 1 inside the document, 0
        // outside and a fraction along its edges.
        cv::warpPerspective(cv::Mat(faceSize, CV_32F, cv::Scalar(1.0)), coverage, transform, size, cv::INTER_LINEAR,
                            cv::BORDER_CONSTANT);
        for (int y = 0; y < size.height; ++y) {
            cv::Vec3f* row = canvas.ptr<cv::Vec3f>(y);
            const cv::Vec3f* doc3 = placed.ptr<cv::Vec3f>(y);
            const float* m = coverage.ptr<float>(y);
            for (int x = 0; x < size.width; ++x)
                if (m[x] > 0)
                    row[x] = row[x] * (1 - m[x]) + doc3[x] * m[x];
        }
        scene.documents.push_back(doc);
    }

    // Uneven light: a tilted plane and a fall-off towards the corners.
    const double gx = Uniform(r, -0.12, 0.12), gy = Uniform(r, -0.12, 0.12), falloff = Uniform(r, 0, 0.2);
    for (int y = 0; y < size.height; ++y) {
        cv::Vec3f* row = canvas.ptr<cv::Vec3f>(y);
        const double ny = 2.0 * y / size.height - 1;
        for (int x = 0; x < size.width; ++x) {
            const double nx = 2.0 * x / size.width - 1;
            // nx and ny run from -1 to about 1. Without a tilt, a fall-off of 0.2 leaves the
            // centre at 1 and darkens a corner to 0.8. Even the strongest tilt and fall-off
            // together keep the factor above 0.5.
            row[x] *= static_cast<float>(1 + gx * nx + gy * ny - falloff * (nx * nx + ny * ny) / 2);
        }
    }
    // The blur comes before the noise, so it softens the edges of documents and shadows but leaves
    // the noise sharp from pixel to pixel.
    cv::GaussianBlur(canvas, canvas, {0, 0}, 0.7);
    cv::Mat noise(size, CV_32FC3);
    noiseSource.fill(noise, cv::RNG::NORMAL, 0, Uniform(r, 1.5, 4));
    canvas += noise;
    // The conversion rounds and clamps to 0..255, which absorbs values that noise or light pushed
    // out of range.
    canvas.convertTo(scene.image, CV_8UC3);
    return scene;
}

}  // namespace pell::scenes
