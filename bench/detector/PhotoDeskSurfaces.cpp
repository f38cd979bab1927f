// Desk surfaces as a phone sees them: wood with grain and plank seams, woven fabric
// and tablecloths, laminate with speckle and wipe streaks, dark glossy tops with the
// reflection of a window, cutting mats and desk pads, speckled stone.

#include "bench/detector/PhotoDeskParts.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pell::photodesk {
namespace {

// Paints a bare desk top of the chosen kind, before anything lies on it. Most painters build a
// float field around 0 from noise and regular patterns, tint it around a base colour, and convert
// to 8 bits as the last step, so that sums may run out of range until then. Sizes are given in
// millimetres and multiplied by pxPerMm, which keeps the texture in scale with the picture. All
// random choices come from the one Dice passed in, so adding, removing or moving a draw changes
// the choices after it.
constexpr double kTwoPi = 2 * std::numbers::pi;

// base + (amount × field) per channel, with field about 0.
cv::Mat Tinted(const cv::Mat& field, cv::Scalar base, cv::Scalar amount)
{
    // With base 100, amount 55 and a field value of -0.35, the channel becomes 80.75. The result
    // stays in float and may lie outside 0 to 255.
    std::vector<cv::Mat> channels(3);
    for (int c = 0; c < 3; ++c)
        field.convertTo(channels[c], CV_32F, amount[c], base[c]);
    cv::Mat out;
    cv::merge(channels, out);
    return out;
}

cv::Mat ToBgr8(const cv::Mat& bgr32)
{
    // convertTo rounds and clips to 0 to 255, so overbright glare ends as plain white instead of
    // wrapping round.
    cv::Mat out;
    bgr32.convertTo(out, CV_8UC3);
    return out;
}

cv::Mat Wood(cv::Size size, double pxPerMm, Dice& dice)
{
    const cv::Scalar tones[] = {{105, 155, 200}, {45, 70, 105}, {55, 90, 150}, {150, 160, 168}, {80, 120, 170}, {30, 42, 60}};
    const cv::Scalar base = tones[dice.Int(0, 5)];
    const bool across = dice.Chance(0.5);
    // The grain is always painted along x. For the other direction the working size is swapped
    // here and the field transposed at the end, which brings it back to the requested size.
    const cv::Size work = across ? cv::Size(size.height, size.width) : size;
    // Grain runs along x: rings of a stretched, wandering phase.
    const cv::Mat wander = StretchedNoise(work, 120 * pxPerMm, 25 * pxPerMm, dice);
    const cv::Mat fibre = StretchedNoise(work, 30 * pxPerMm, 0.6 * pxPerMm, dice);
    const double period = dice.Real(2.5, 7) * pxPerMm, wobble = dice.Real(4, 14) * pxPerMm;
    const double plank = dice.Real(90, 220) * pxPerMm, seamPx = std::max(1.0, dice.Real(0.4, 1.2) * pxPerMm);
    cv::Mat field(work, CV_32F);
    // Plank tones come from a dice of their own, so the main one gives up a single seed however
    // many planks the height needs.
    Dice plankDice(dice.Seed());
    // One tone per plank, including a cut-off last one: height 1000 with planks of 300 uses
    // indexes 0 to 3, and the vector has 5 entries.
    std::vector<float> plankTone(size_t(work.height / plank) + 2);
    for (float& t : plankTone)
        t = float(plankDice.Real(-0.25, 0.25));
    for (int y = 0; y < work.height; ++y) {
        const float* w = wander.ptr<float>(y);
        const float* f = fibre.ptr<float>(y);
        float* out = field.ptr<float>(y);
        const double inPlank = std::fmod(y, plank);
        // seamPx is at least 1, so each full plank keeps at least one seam row even at a small
        // scale.
        const bool seam = inPlank < seamPx;
        const float tone = plankTone[size_t(y / plank)];
        for (int x = 0; x < work.width; ++x) {
            // The wander noise bends the rings by shifting the phase by up to about wobble pixels.
            // Cubing narrows the dark lines: a ring value of 1 darkens by 0.35, but 0.5 only by
            // about 0.04.
            const double ring = 0.5 + 0.5 * std::sin(kTwoPi * (y + wobble * w[x]) / period);
            out[x] = float(ring * ring * ring) * -0.35f + 0.12f * f[x] + tone;
            // Seams replace the grain and plank tone altogether. With the 0.55 tint, -1.2 leaves
            // 34% of the base colour.
            if (seam)
                out[x] = -1.2f;
        }
    }
    if (across)
        cv::transpose(field, field);
    return ToBgr8(Tinted(field, base, base * 0.55));
}

cv::Mat Fabric(cv::Size size, double pxPerMm, Dice& dice)
{
    const cv::Scalar base = dice.Colour(40, 210);
    const double thread = dice.Real(0.7, 1.8) * pxPerMm;
    cv::Mat field(size, CV_32F);
    const cv::Mat shade = SmoothNoise(size, 60 * pxPerMm, dice);
    const cv::Mat fuzz = SmoothNoise(size, 0.5 * pxPerMm, dice);
    // A tablecloth now and then: checks or stripes of a second colour.
    const int pattern = dice.Int(0, 2);
    const double check = dice.Real(8, 30) * pxPerMm;
    const double patternDepth = pattern ? dice.Real(0.2, 0.6) : 0.0;
    // The wave across x is the same in every row, so its sines are worked out once.
    std::vector<double> waveX(size_t(size.width));
    for (int x = 0; x < size.width; ++x)
        waveX[size_t(x)] = std::sin(kTwoPi * x / thread);
    for (int y = 0; y < size.height; ++y) {
        float* out = field.ptr<float>(y);
        const float* s = shade.ptr<float>(y);
        const float* z = fuzz.ptr<float>(y);
        const double wy = std::sin(kTwoPi * y / thread);
        const bool bandY = std::fmod(y, 2 * check) < check;
        for (int x = 0; x < size.width; ++x) {
            const double wx = waveX[size_t(x)];
            // The sign of the product makes a checkerboard of raised and sunken threads. Where
            // both waves are 1 the weave is 0.15; where they are 1 and -1 the sum cancels and it
            // is 0.
            const double weave = (wx * wy > 0 ? 0.15 : -0.15) * std::abs(wx + wy) / 2;
            double v = weave + 0.12 * s[x] + 0.1 * z[x];
            if (pattern) {
                const bool bandX = std::fmod(x, 2 * check) < check;
                // Pattern 1 gives checks and 2 gives stripes; 0 is plain cloth. At depth 0.4, a
                // check darkens by 0.2 in a single band and 0.4 where two cross, while a stripe
                // darkens by 0.2.
                const int bands = pattern == 1 ? int(bandX) + int(bandY) : int(bandX);
                v -= patternDepth * bands / 2.0;
            }
            out[x] = float(v);
        }
    }
    return ToBgr8(Tinted(field, base, base * 0.9));
}

cv::Mat Laminate(cv::Size size, double pxPerMm, Dice& dice)
{
    const double grey = dice.Real(120, 235);
    const cv::Scalar base(grey * dice.Real(0.9, 1.0), grey * dice.Real(0.95, 1.0), grey * dice.Real(0.95, 1.05));
    const cv::Mat shade = SmoothNoise(size, 80 * pxPerMm, dice);
    const double streakWidth = dice.Real(0.5, 3) * pxPerMm;
    // The 200 mm cell sets the direction in which the streaks run, along x or along y.
    const cv::Mat streak = dice.Chance(0.5) ? StretchedNoise(size, 200 * pxPerMm, streakWidth, dice)
                                            : StretchedNoise(size, streakWidth, 200 * pxPerMm, dice);
    cv::Mat speckle(size, CV_32F);
    cv::RNG rng(dice.Seed());
    rng.fill(speckle, cv::RNG::NORMAL, 0, 1);
    cv::GaussianBlur(speckle, speckle, {0, 0}, std::max(0.4, 0.2 * pxPerMm));
    // Half of the tops are nearly streak-free: on a grey of 200, a depth of 0.01 shifts the tone
    // by about 2 levels, against 6 to 18 for the others.
    const double streakDepth = dice.Chance(0.5) ? dice.Real(0.03, 0.09) : 0.01;
    cv::Mat field = shade * 0.05 + streak * streakDepth + speckle * 0.05;
    return ToBgr8(Tinted(field, base, base));
}

cv::Mat DarkGlossy(cv::Size size, double pxPerMm, Dice& dice)
{
    const double grey = dice.Real(12, 45);
    const cv::Scalar base(grey * dice.Real(1.0, 1.3), grey, grey * dice.Real(0.8, 1.1));
    cv::Mat field = SmoothNoise(size, 70 * pxPerMm, dice) * 0.15;
    cv::Mat out = Tinted(field, base, base);
    // A window mirrored in the top: a soft bright panel, sometimes with glazing bars.
    for (int n = dice.Int(1, 2); n > 0; --n) {
        cv::Mat glare = cv::Mat::zeros(size, CV_32F);
        // The centre lies within the picture, so part of the panel shows even when the rest runs
        // off the edge.
        const cv::Point2f centre(float(dice.Real(0, size.width)), float(dice.Real(0, size.height)));
        const cv::Size2f extent(float(dice.Real(100, 400) * pxPerMm), float(dice.Real(60, 250) * pxPerMm));
        cv::Point2f corners[4];
        cv::RotatedRect(centre, extent, float(dice.Real(0, 180))).points(corners);
        std::vector<cv::Point> poly(corners, corners + 4);
        cv::fillConvexPoly(glare, poly, cv::Scalar(1.0));
        if (dice.Chance(0.5)) {
            // The corners come in order round the panel, so these are the middles of two opposite
            // sides and the bar splits the panel in half.
            const cv::Point a = (poly[0] + poly[1]) / 2, b = (poly[2] + poly[3]) / 2;
            cv::line(glare, a, b, cv::Scalar(0.2), std::max(2, int(8 * pxPerMm)));
        }
        // The blur comes after the bar is drawn, so both the panel's edge and the bar are
        // softened.
        SoftBlur(glare, dice.Real(8, 40) * pxPerMm);
        const double bright = dice.Real(30, 110);
        cv::Mat glare3;
        cv::merge(std::vector<cv::Mat>{glare, glare, glare}, glare3);
        // Glare is added equally to all channels and not scaled by the base, so it stays bright on
        // the darkest top. Two panels may overlap and add up; the final conversion clips the sum.
        out += glare3 * bright;
    }
    return ToBgr8(out);
}

cv::Mat MatSurface(cv::Size size, double pxPerMm, Dice& dice)
{
    const cv::Scalar tones[] = {{60, 110, 40}, {90, 50, 25}, {30, 30, 32}, {55, 55, 58}, {40, 40, 120}};
    const cv::Scalar base = tones[dice.Int(0, 4)];
    cv::Mat out = Tinted(SmoothNoise(size, 50 * pxPerMm, dice) * 0.08 + SmoothNoise(size, 0.6 * pxPerMm, dice) * 0.08,
                         base, base);
    if (dice.Chance(0.6)) {
        // A cutting mat's grid: thin lines every 10 mm, stronger ones every 50 mm.
        const cv::Scalar line = base * 0.5 + cv::Scalar(110, 110, 110);
        const double step = 10 * pxPerMm;
        const double turn = dice.Real(-0.3, 0.3);
        const double c = std::cos(turn), s = std::sin(turn);
        // The full diagonal is used as both reach and half-length, so the turned grid still covers
        // every corner.
        const double span = std::hypot(size.width, size.height);
        for (int i = -int(span / step); i <= int(span / step); ++i) {
            const double off = i * step;
            // At 4 pixels per mm, every fifth line is 2 pixels thick and the others 1; the floor
            // keeps thin lines visible at smaller scales.
            const int thick = std::max(1, int((i % 5 == 0 ? 0.5 : 0.25) * pxPerMm));
            const cv::Point2d mid(size.width / 2.0, size.height / 2.0);
            const cv::Point2d along(c, s), across(-s, c);
            // Swapping the two directions draws both sets of parallel lines with the same offsets.
            for (const auto& [dir, normal] : {std::pair{along, across}, std::pair{across, along}}) {
                const cv::Point2d p0 = mid + normal * off - dir * span, p1 = mid + normal * off + dir * span;
                cv::line(out, cv::Point(p0), cv::Point(p1), line, thick, cv::LINE_AA);
            }
        }
    }
    cv::Mat desk = ToBgr8(out);
    // A desk pad lies on another surface with one or two of its edges in view.
    if (dice.Chance(0.5)) {
        const cv::Scalar wood = dice.Colour(90, 200);
        cv::Mat under = ToBgr8(Tinted(SmoothNoise(size, 40 * pxPerMm, dice) * 0.06, wood, wood));
        const int edgeX = int(size.width * dice.Real(0.08, 0.3)), edgeY = int(size.height * dice.Real(0.08, 0.3));
        cv::Mat padMask = cv::Mat::zeros(size, CV_8U);
        const bool bothSides = dice.Chance(0.5);
        // The pad reaches past the right and bottom of the picture, and past the top too unless
        // bothSides is set, so only its left edge, or its left and top edges, come into view.
        cv::rectangle(padMask, cv::Point(edgeX, bothSides ? edgeY : -10), cv::Point(size.width + 10, size.height + 10),
                      cv::Scalar(255), cv::FILLED);
        desk.copyTo(under, padMask);
        desk = under;
    }
    return desk;
}

cv::Mat Stone(cv::Size size, double pxPerMm, Dice& dice)
{
    const cv::Scalar base = dice.Colour(60, 190);
    cv::Mat out = Tinted(SmoothNoise(size, 25 * pxPerMm, dice) * 0.1, base, base);
    cv::Mat grains(size, CV_32F);
    cv::RNG rng(dice.Seed());
    rng.fill(grains, cv::RNG::NORMAL, 0, 1);
    // The blur joins single-pixel noise into grains but also lowers its spread. Since the
    // threshold below is fixed, a wider blur gives larger but fewer flecks.
    cv::GaussianBlur(grains, grains, {0, 0}, dice.Real(0.3, 0.8) * pxPerMm);
    cv::Mat spots;
    cv::threshold(grains, spots, 0.25, 1.0, cv::THRESH_BINARY);
    const cv::Scalar fleck = dice.Chance(0.5) ? cv::Scalar(20, 20, 25) : cv::Scalar(235, 235, 230);
    cv::Mat spots3;
    cv::merge(std::vector<cv::Mat>{spots, spots, spots}, spots3);
    cv::Mat flecks(size, CV_32FC3, fleck);
    const cv::Mat share = spots3 * 0.6;
    // Flecks cover 60% and let the stone show through: on a channel of 100, a fleck of 20 gives
    // 100 - 60 + 12 = 52. Where spots is 0 the stone is unchanged.
    out = out - out.mul(share) + flecks.mul(share);
    return ToBgr8(out);
}

}  // namespace

cv::Mat DrawDesk(DeskKind kind, cv::Size size, double pxPerMm, Dice& dice)
{
    switch (kind) {
    case DeskKind::Wood: return Wood(size, pxPerMm, dice);
    case DeskKind::Fabric: return Fabric(size, pxPerMm, dice);
    case DeskKind::Laminate: return Laminate(size, pxPerMm, dice);
    case DeskKind::DarkGlossy: return DarkGlossy(size, pxPerMm, dice);
    case DeskKind::Mat: return MatSurface(size, pxPerMm, dice);
    // Any kind without a case of its own is drawn as stone, so a new kind needs a case here.
    default: return Stone(size, pxPerMm, dice);
    }
}

}  // namespace pell::photodesk
