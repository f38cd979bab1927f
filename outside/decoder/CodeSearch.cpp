#include "outside/decoder/CodeSearch.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace pell::decoder {
namespace {

// Linear codes found by one search at most: each costs a further pass over the picture.
constexpr int kMaxLinearPerSearch = 8;

ZXing::DecodeHints Hints(ZXing::BarcodeFormats formats, ZXing::Binarizer binarizer, int maxSymbols)
{
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setBinarizer(binarizer);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // The reader's own reduced copies merge their results the way that aborts (see the
    // header); the callers search reduced copies themselves.
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(maxSymbols);
    return hints;
}

const cv::Matx23f kSame(1, 0, 0, 0, 1, 0);

std::array<cv::Point2f, 4> Corners(const ZXing::Position& p, const cv::Matx23f& to)
{
    std::array<cv::Point2f, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Vec3f v(float(p[int(i)].x), float(p[int(i)].y), 1);
        const cv::Vec2f m = to * v;
        corners[i] = cv::Point2f(m[0], m[1]);
    }
    return corners;
}

FoundCode Found(const ZXing::Result& r, const cv::Matx23f& toCaller)
{
    const std::array<cv::Point2f, 4> c = Corners(r.position(), toCaller);
    FoundCode code{r.format(), r.text(), (c[0] + c[1] + c[2] + c[3]) * 0.25f, 0, INT_MAX, INT_MAX};
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = i + 1; j < 4; ++j)
            code.length = std::max(code.length, float(cv::norm(c[i] - c[j])));
        code.top = std::min(code.top, int(std::lround(c[i].y)));
        code.left = std::min(code.left, int(std::lround(c[i].x)));
    }
    return code;
}

ZXing::Results Read(const cv::Mat& grey, const ZXing::DecodeHints& hints)
{
    const ZXing::ImageView view(grey.data, grey.cols, grey.rows, ZXing::ImageFormat::Lum, int(grey.step[0]));
    return ZXing::ReadBarcodes(view, hints);
}

// Paints over a linear code found along the line from its start to its stop: the bars
// run across that line, so the band covers its length and, across it, as far as a tall
// code reaches; the paint is the picture's mean grey there, which holds no bars.
void PaintOver(cv::Mat& grey, const ZXing::Position& p)
{
    const std::array<cv::Point2f, 4> c = Corners(p, kSame);
    const cv::Point2f centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    cv::Point2f along = (c[1] + c[2]) * 0.5f - (c[0] + c[3]) * 0.5f;
    const float length = float(cv::norm(along));
    if (length < 1)
        return;
    along *= 1.0f / length;
    const cv::Point2f across(-along.y, along.x);
    const cv::Point2f a = along * (0.6f * length), b = across * (0.75f * length);
    const std::array<cv::Point, 4> band{cv::Point(centre - a - b), cv::Point(centre + a - b), cv::Point(centre + a + b),
                                        cv::Point(centre - a + b)};
    cv::Mat mask(grey.size(), CV_8UC1, cv::Scalar(0));
    cv::fillConvexPoly(mask, band.data(), int(band.size()), cv::Scalar(255));
    grey.setTo(cv::mean(grey, mask), mask);
}

}  // namespace

void SearchMatrixCodes(const cv::Mat& grey, std::vector<FoundCode>& found)
{
    for (const ZXing::Result& r : Read(grey, Hints(ZXing::BarcodeFormat::MatrixCodes, ZXing::Binarizer::LocalAverage, 255)))
        if (r.isValid() && !r.text().empty())
            found.push_back(Found(r, kSame));
}

void SearchLinearCodes(const cv::Mat& grey, const cv::Matx23f& toCaller, ZXing::Binarizer binarizer, int minLines,
                       std::vector<FoundCode>& found)
{
    ZXing::DecodeHints hints = Hints(ZXing::BarcodeFormat::LinearCodes, binarizer, 1);
    hints.setMinLineCount(minLines);
    // Asked for one code, the reader sometimes settles on nothing where it would report a
    // misread beside the right reading when asked to return misreads as well. Asked for
    // misreads too, it scans every line it scans without them, and more: so that call
    // comes first, and when it finds nothing the other would not find anything either;
    // only when it settles on a misread is the picture read again for right readings.
    ZXing::DecodeHints withErrors = hints;
    withErrors.setReturnErrors(true);
    cv::Mat remaining;
    for (int n = 0; n < kMaxLinearPerSearch; ++n) {
        const cv::Mat& picture = n == 0 ? grey : remaining;
        ZXing::Results results = Read(picture, withErrors);
        if (results.empty())
            return;
        if (!results.front().isValid()) {
            results = Read(picture, hints);
            if (results.empty())
                return;
        }
        const ZXing::Result& r = results.front();
        if (r.isValid() && !r.text().empty())
            found.push_back(Found(r, toCaller));
        if (n == 0)
            remaining = grey.clone();
        PaintOver(remaining, r.position());
    }
}

}  // namespace pell::decoder
