/*
 * Turns rows of 8-bit pixels into the planes, colour distances and thin edges the desk cues are
 * built from. DeskCues.cpp feeds the planes made here back in to get the distance from the desk,
 * then runs the edge pass over the lightness and over that distance, both into one mask. The
 * neighbourhood passes work in two stages, column sums over three rows first and then a sweep
 * along the row, so only a few row buffers are needed. Where 128-bit SIMD is available a vector
 * loop takes whole groups of pixels and the scalar loop after it finishes the row from the same x;
 * otherwise the scalar loop does the whole row. The two must agree bit for bit, so a change to one
 * formula has to be made in both. Nothing is kept between calls.
 */
#include "outside/detector/CueKernels.h"

#include <opencv2/core/hal/intrin.hpp>

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace pell {

namespace {

// The plain formulas; the vector loops below compute the same, and these serve the
// pixels left over at the end of a row.
inline void OpponentPixel(const uint8_t* in, uint8_t* out)
{
    // No clamp is needed: r − g = −255 shifts to −128 and gives 0, +255 shifts to 127 and gives
    // 255, and r + g − 2b = ±510 ends at the same limits. The shifts round towards minus infinity,
    // so a division by 2 or 4 would differ for negative values.
    const int b = in[0], g = in[1], r = in[2];
    out[0] = static_cast<uint8_t>((b + 2 * g + r + 2) >> 2);
    out[1] = static_cast<uint8_t>(128 + ((r - g) >> 1));
    out[2] = static_cast<uint8_t>(128 + ((r + g - 2 * b) >> 2));
}

// With desk {100, 128, 128}, the pixel {139, 130, 128} is 39 + 2 · 2 = 43 away, while {61, 130,
// 128} is only 39 / 2 + 4 = 23 away. Negating before the division makes the half round down, as
// the shift in the vector loop does.
inline uint8_t DistancePixel(const uint8_t* in, const std::array<uint8_t, 3>& desk)
{
    const int dl = in[0] - desk[0];
    const int d = (dl > 0 ? dl : -dl / 2) + 2 * std::abs(in[1] - desk[1]) + 2 * std::abs(in[2] - desk[2]);
    return static_cast<uint8_t>(d < 255 ? d : 255);
}

void OpponentRow(const uint8_t* in, uint8_t* out, uint8_t* lightness, int n)
{
    int x = 0;
#if CV_SIMD128
    const cv::v_int16x8 two = cv::v_setall_s16(2), centre = cv::v_setall_s16(128);
    // Signed 16-bit lanes hold every intermediate, from −510 to 1022, and their right shift keeps
    // the sign, which matches the scalar formula. Unsigned lanes would break both colour channels
    // as soon as g exceeds r or 2b exceeds r + g.
    auto planes = [&](const cv::v_uint16x8& bu, const cv::v_uint16x8& gu, const cv::v_uint16x8& ru, cv::v_int16x8& l,
                      cv::v_int16x8& a, cv::v_int16x8& b) {
        const cv::v_int16x8 bs = cv::v_reinterpret_as_s16(bu), gs = cv::v_reinterpret_as_s16(gu),
                            rs = cv::v_reinterpret_as_s16(ru);
        l = (bs + (gs << 1) + rs + two) >> 2;
        a = ((rs - gs) >> 1) + centre;
        b = ((rs + gs - (bs << 1)) >> 2) + centre;
    };
    for (; x + 16 <= n; x += 16) {
        cv::v_uint8x16 b, g, r;
        cv::v_load_deinterleave(in + 3 * x, b, g, r);
        cv::v_uint16x8 b0, b1, g0, g1, r0, r1;
        cv::v_expand(b, b0, b1);
        cv::v_expand(g, g0, g1);
        cv::v_expand(r, r0, r1);
        cv::v_int16x8 l0, a0, c0, l1, a1, c1;
        planes(b0, g0, r0, l0, a0, c0);
        planes(b1, g1, r1, l1, a1, c1);
        // The results already lie in 0 to 255, so the saturating pack only narrows them.
        const cv::v_uint8x16 l = cv::v_pack_u(l0, l1);
        cv::v_store_interleave(out + 3 * x, l, cv::v_pack_u(a0, a1), cv::v_pack_u(c0, c1));
        cv::v_store(lightness + x, l);
    }
#endif
    for (; x < n; ++x) {
        OpponentPixel(in + 3 * x, out + 3 * x);
        lightness[x] = out[3 * x];
    }
}

// sums[i] = up[i] + 2 · mid[i] + down[i] for i in [0, n), and with `Differences` also
// differences[i] = down[i] − up[i].
template <bool Differences>
void ColumnSums(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint16_t* sums, int16_t* differences, int n)
{
    int i = 0;
#if CV_SIMD128
    for (; i + 16 <= n; i += 16) {
        cv::v_uint16x8 u0, u1, m0, m1, d0, d1;
        cv::v_expand(cv::v_load(up + i), u0, u1);
        cv::v_expand(cv::v_load(mid + i), m0, m1);
        cv::v_expand(cv::v_load(down + i), d0, d1);
        // At most 255 + 2 · 255 + 255 = 1020, far below the 16-bit limit.
        cv::v_store(sums + i, u0 + (m0 << 1) + d0);
        cv::v_store(sums + i + 8, u1 + (m1 << 1) + d1);
        // Without `Differences` the pointer may be null, as the blur passes it, so it must not be
        // touched outside these branches.
        if constexpr (Differences) {
            cv::v_store(differences + i, cv::v_reinterpret_as_s16(d0) - cv::v_reinterpret_as_s16(u0));
            cv::v_store(differences + i + 8, cv::v_reinterpret_as_s16(d1) - cv::v_reinterpret_as_s16(u1));
        }
    }
#endif
    for (; i < n; ++i) {
        sums[i] = static_cast<uint16_t>(up[i] + 2 * mid[i] + down[i]);
        if constexpr (Differences)
            differences[i] = static_cast<int16_t>(down[i] - up[i]);
    }
}

// out[i] = (sums[i − 3] + 2 · sums[i] + sums[i + 3] + 8) >> 4 for i in [0, n), where
// `sums` points 3 values into its buffer: neighbouring pixels of interleaved BGR rows.
void RowBlur(const uint16_t* sums, uint8_t* out, int n)
{
    int i = 0;
#if CV_SIMD128
    // Added before the shift by 4 to round to nearest: a lone 255 among zeros has the column sum
    // 510 and becomes (1020 + 8) >> 4 = 64. The largest total, 4 · 1020 + 8 = 4088, fits 16 bits
    // and shifts down to 255.
    const cv::v_uint16x8 half = cv::v_setall_u16(8);
    for (; i + 16 <= n; i += 16) {
        const cv::v_uint16x8 s0 = (cv::v_load(sums + i - 3) + (cv::v_load(sums + i) << 1) + cv::v_load(sums + i + 3) + half) >> 4;
        // Reads up to sums[i + 18], which is at most sums[n + 2], the last of the three values
        // past the row. The caller must have filled those and the three before the row.
        const cv::v_uint16x8 s1 =
            (cv::v_load(sums + i + 5) + (cv::v_load(sums + i + 8) << 1) + cv::v_load(sums + i + 11) + half) >> 4;
        cv::v_store(out + i, cv::v_pack(s0, s1));
    }
#endif
    for (; i < n; ++i)
        out[i] = static_cast<uint8_t>((sums[i - 3] + 2 * sums[i] + sums[i + 3] + 8) >> 4);
}

// One row of the Sobel gradient: `smooth` and `change` hold the plane's column sums
// [1 2 1] and differences (down − up) with one mirrored column on each side, so index
// x + 1 is column x.
void GradientRow(const int16_t* smooth, const int16_t* change, int w, int16_t* magnitude, int16_t* absDx, int16_t* absDy)
{
    int x = 0;
#if CV_SIMD128
    for (; x + 8 <= w; x += 8) {
        // Each of |dx| and |dy| reaches at most 4 · 255 = 1020, so their sum of at most 2040 stays
        // within a signed 16-bit value.
        const cv::v_int16x8 dx = cv::v_load(smooth + x + 2) - cv::v_load(smooth + x);
        const cv::v_int16x8 dy = cv::v_load(change + x) + (cv::v_load(change + x + 1) << 1) + cv::v_load(change + x + 2);
        const cv::v_int16x8 ax = cv::v_reinterpret_as_s16(cv::v_abs(dx)), ay = cv::v_reinterpret_as_s16(cv::v_abs(dy));
        cv::v_store(absDx + x, ax);
        cv::v_store(absDy + x, ay);
        cv::v_store(magnitude + x, ax + ay);
    }
#endif
    for (; x < w; ++x) {
        const int dx = smooth[x + 2] - smooth[x], dy = change[x] + 2 * change[x + 1] + change[x + 2];
        absDx[x] = static_cast<int16_t>(std::abs(dx));
        absDy[x] = static_cast<int16_t>(std::abs(dy));
        magnitude[x] = static_cast<int16_t>(absDx[x] + absDy[x]);
    }
}

// Sets the thin edge pixels of one row, columns [1, w − 1).
void ThinEdgeRow(const int16_t* above, const int16_t* row, const int16_t* below, const int16_t* absDx,
                 const int16_t* absDy, int w, int threshold, uint8_t* out)
{
    int x = 1;
#if CV_SIMD128
    const cv::v_int16x8 least = cv::v_setall_s16(static_cast<short>(threshold));
    for (; x + 8 <= w - 1; x += 8) {
        const cv::v_int16x8 v = cv::v_load(row + x);
        // A tie between |dx| and |dy| counts as a horizontal change, here and in the scalar loop.
        const cv::v_int16x8 across = cv::v_load(absDx + x) >= cv::v_load(absDy + x);
        const cv::v_int16x8 before = cv::v_select(across, cv::v_load(row + x - 1), cv::v_load(above + x));
        const cv::v_int16x8 after = cv::v_select(across, cv::v_load(row + x + 1), cv::v_load(below + x));
        // The uneven pair of comparisons thins a plateau to its last pixel. A step from 0 to 40
        // between two columns gives the magnitude 160 on both sides of it; the left one fails v >
        // after, the right one passes both tests. With >= twice the line would be two pixels wide,
        // with > twice it would vanish.
        const cv::v_int16x8 keep = (v >= least) & (v >= before) & (v > after);
        const cv::v_uint8x16 set = cv::v_reinterpret_as_u8(cv::v_pack(keep, keep));
        // Only the low 8 bytes are written, and they are combined with what is there, so edges set
        // by an earlier pass over another plane survive.
        cv::v_store_low(out + x, cv::v_load_low(out + x) | set);
    }
#endif
    for (; x < w - 1; ++x) {
        const int v = row[x];
        if (v < threshold)
            continue;
        const bool across = absDx[x] >= absDy[x];
        const int before = across ? row[x - 1] : above[x], after = across ? row[x + 1] : below[x];
        if (v >= before && v > after)
            out[x] = 255;
    }
}

}  // namespace

void OpponentColourRows(const cv::Mat& bgr, cv::Mat& planes, cv::Mat& lightness)
{
    CV_Assert(bgr.type() == CV_8UC3);
    planes.create(bgr.size(), CV_8UC3);
    lightness.create(bgr.size(), CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y)
        OpponentRow(bgr.ptr<uint8_t>(y), planes.ptr<uint8_t>(y), lightness.ptr<uint8_t>(y), bgr.cols);
}

void BlurredOpponentColourRows(const cv::Mat& bgr, cv::Mat& planes, cv::Mat& lightness)
{
    // Mirroring takes row 1 or column 1 for the one before the start, and h − 2 or w − 2 for the
    // one past the end, so a single row or column has nothing to mirror.
    CV_Assert(bgr.type() == CV_8UC3 && bgr.cols >= 2 && bgr.rows >= 2);
    planes.create(bgr.size(), CV_8UC3);
    lightness.create(bgr.size(), CV_8UC1);
    const int w = bgr.cols, h = bgr.rows, n = 3 * w;
    cv::Size whole;
    cv::Point offset;
    // Tells on which sides the parent matrix has real pixels next to this region; only there may
    // the code read outside the region.
    bgr.locateROI(whole, offset);
    const bool left = offset.x > 0, right = offset.x + w < whole.width;
    const bool above = offset.y > 0, below = offset.y + h < whole.height;
    // Row y of the matrix, also y = −1 or h where the parent has them.
    auto rowAt = [&](int y) { return bgr.data + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(bgr.step[0]); };
    // Room for one extra BGR pixel on each side of the row; `sums` points past the first, so
    // sums[-3] is valid.
    std::vector<uint16_t> sumStore(static_cast<size_t>(n) + 6);
    uint16_t* sums = sumStore.data() + 3;
    std::vector<uint8_t> smoothed(static_cast<size_t>(n));
    for (int y = 0; y < h; ++y) {
        const uint8_t* up = rowAt(y > 0 || above ? y - 1 : 1);
        const uint8_t* mid = rowAt(y);
        const uint8_t* down = rowAt(y + 1 < h || below ? y + 1 : h - 2);
        ColumnSums<false>(up, mid, down, sums, nullptr, n);
        for (int c = 0; c < 3; ++c) {
            // Must follow ColumnSums, since the mirrored case copies finished sums: column −1
            // takes column 1, at index 3, and column w takes column w − 2, at index n − 6.
            sums[c - 3] = left ? static_cast<uint16_t>(up[c - 3] + 2 * mid[c - 3] + down[c - 3]) : sums[3 + c];
            sums[n + c] = right ? static_cast<uint16_t>(up[n + c] + 2 * mid[n + c] + down[n + c]) : sums[n - 6 + c];
        }
        RowBlur(sums, smoothed.data(), n);
        // The source must not share its pixels with `planes`: the next row still reads this source
        // row as its upper neighbour.
        OpponentRow(smoothed.data(), planes.ptr<uint8_t>(y), lightness.ptr<uint8_t>(y), w);
    }
}

void DeskDistanceRows(const cv::Mat& planes, const std::array<uint8_t, 3>& desk, cv::Mat& distance)
{
    CV_Assert(planes.type() == CV_8UC3);
    distance.create(planes.size(), CV_8UC1);
    for (int y = 0; y < planes.rows; ++y) {
        const uint8_t* in = planes.ptr<uint8_t>(y);
        uint8_t* out = distance.ptr<uint8_t>(y);
        int x = 0;
#if CV_SIMD128
        const cv::v_uint16x8 deskL = cv::v_setall_u16(desk[0]);
        const cv::v_uint8x16 deskA = cv::v_setall_u8(desk[1]), deskB = cv::v_setall_u8(desk[2]);
        // Works on the absolute difference because unsigned lanes cannot hold a negative step; the
        // comparison with the desk then decides whether it is halved.
        auto lightness = [&](const cv::v_uint16x8& l) {
            const cv::v_uint16x8 step = cv::v_absdiff(l, deskL);
            return cv::v_select(l > deskL, step, step >> 1);
        };
        for (; x + 16 <= planes.cols; x += 16) {
            cv::v_uint8x16 l, a, b;
            cv::v_load_deinterleave(in + 3 * x, l, a, b);
            cv::v_uint16x8 l0, l1, a0, a1, b0, b1;
            cv::v_expand(l, l0, l1);
            l0 = lightness(l0);
            l1 = lightness(l1);
            cv::v_expand(cv::v_absdiff(a, deskA), a0, a1);
            cv::v_expand(cv::v_absdiff(b, deskB), b0, b1);
            // The sum can reach 255 + 2 · (255 + 255) = 1275, so it is formed in 16 bits, and the
            // saturating pack does the scalar code's cap at 255.
            cv::v_store(out + x, cv::v_pack(l0 + ((a0 + b0) << 1), l1 + ((a1 + b1) << 1)));
        }
#endif
        for (; x < planes.cols; ++x)
            out[x] = DistancePixel(in + 3 * x, desk);
    }
}

// Adds to `edges` and never clears it, so the caller supplies a zeroed mask and may then call this
// once per plane.
void OrThinGradientEdges(const cv::Mat& plane, int threshold, cv::Mat& edges)
{
    CV_Assert(plane.type() == CV_8UC1 && edges.type() == CV_8UC1 && edges.size() == plane.size());
    const int w = plane.cols, h = plane.rows;
    if (w < 3 || h < 3)
        return;
    const size_t width = static_cast<size_t>(w);
    std::vector<int16_t> smooth(width + 2), change(width + 2);
    // Three rows of magnitudes, |dx| and |dy|, row y in slot y % 3.
    std::vector<int16_t> store(9 * width);
    // `which` selects the magnitude (0), |dx| (1) or |dy| (2) of the row.
    auto slot = [&](int y, int which) { return store.data() + (3 * (y % 3) + which) * width; };
    auto gradient = [&](int y) {
        const uint8_t* up = plane.ptr<uint8_t>(y > 0 ? y - 1 : 1);
        const uint8_t* mid = plane.ptr<uint8_t>(y);
        const uint8_t* down = plane.ptr<uint8_t>(y + 1 < h ? y + 1 : h - 2);
        // The sums of at most 4 · 255 are the same in 16 bits with or without a sign.
        ColumnSums<true>(up, mid, down, reinterpret_cast<uint16_t*>(smooth.data() + 1), change.data() + 1, w);
        // Index 0 stands for column −1 and index 2 for column 1. The mirroring makes dx zero in
        // the outermost columns, whose magnitudes still serve as neighbours in the thinning.
        smooth[0] = smooth[2];
        change[0] = change[2];
        smooth[width + 1] = smooth[width - 1];
        change[width + 1] = change[width - 1];
        GradientRow(smooth.data(), change.data(), w, slot(y, 0), slot(y, 1), slot(y, 2));
    };
    // Rows 0 and 1 have to be ready before the loop, which computes just the row below the current
    // one.
    gradient(0);
    gradient(1);
    for (int y = 1; y + 1 < h; ++y) {
        // Overwrites the slot of row y − 2, which is no longer needed. At y = 4, row 5 goes into
        // slot 2 in place of row 2, while rows 3 and 4 stay in slots 0 and 1.
        gradient(y + 1);
        ThinEdgeRow(slot(y - 1, 0), slot(y, 0), slot(y + 1, 0), slot(y, 1), slot(y, 2), w, threshold, edges.ptr<uint8_t>(y));
    }
}

}  // namespace pell
