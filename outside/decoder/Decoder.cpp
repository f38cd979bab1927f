#include "outside/decoder/Decoder.h"

#include "outside/decoder/CodeSearch.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace pell {
namespace {

using decoder::FoundCode;

// Pictures up to this many pixels are also searched enlarged to twice their size.
constexpr double kMaxEnlargedPixels = 2.1e6;

// The picture's fine detail raised: the picture plus `amount` times its difference to
// a Gaussian blur of `sigma` pixels.
cv::Mat Sharpened(const cv::Mat& grey, double sigma, double amount)
{
    cv::Mat blurred, sharp;
    cv::GaussianBlur(grey, blurred, cv::Size(), sigma);
    cv::addWeighted(grey, 1 + amount, blurred, -amount, 0, sharp);
    return sharp;
}

cv::Matx23f Scaled(double scale)
{
    return cv::Matx23f(float(scale), 0, 0, 0, float(scale), 0);
}

// The picture turned by `degrees` about its centre onto a canvas that holds all of it;
// `toCaller` receives the way back.
cv::Mat Turned(const cv::Mat& picture, double degrees, cv::Matx23f& toCaller)
{
    const cv::Point2f centre(picture.cols / 2.0f, picture.rows / 2.0f);
    const cv::Rect box = cv::RotatedRect(centre, cv::Size2f(picture.size()), float(degrees)).boundingRect();
    cv::Mat turn = cv::getRotationMatrix2D(centre, degrees, 1.0);
    turn.at<double>(0, 2) += box.width / 2.0 - centre.x;
    turn.at<double>(1, 2) += box.height / 2.0 - centre.y;
    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    back.convertTo(back, CV_32F);
    toCaller = cv::Matx23f(back.ptr<float>());
    cv::Mat turned;
    cv::warpAffine(picture, turned, turn, box.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return turned;
}

bool SameCode(const FoundCode& a, const FoundCode& b)
{
    return a.format == b.format && a.text == b.text;
}

// Two readings this close stand for one printed code.
bool SamePlace(const FoundCode& a, const FoundCode& b)
{
    return cv::norm(a.centre - b.centre) < 0.5 * std::max(a.length, b.length);
}

// True when the searches that gave found[first, end) read at least one code, each code
// at least three times, and no two different texts at one place.
bool PlainSearchesAgree(const std::vector<FoundCode>& found, size_t first)
{
    constexpr int kAgreeing = 3;
    if (first >= found.size())
        return false;
    for (size_t i = first; i < found.size(); ++i) {
        int times = 0;
        for (size_t j = first; j < found.size(); ++j) {
            if (SameCode(found[i], found[j]))
                ++times;
            else if (SamePlace(found[i], found[j]))
                return false;
        }
        if (times < kAgreeing)
            return false;
    }
    return true;
}

// Photographed products: the bars of a small, blurred, noisy or dim code come apart
// under the local threshold at full size, and read again on a reduced or an enlarged
// copy, on a sharpened, smoothed or contrast-evened one, or under one threshold for the
// whole picture. The reader scans rows and columns only: a code turned by about 30° or
// 60° is read on a copy turned back by that much.
void SearchLinearCopies(const cv::Mat& picture, std::vector<FoundCode>& found)
{
    using ZXing::Binarizer;
    const cv::Matx23f same = Scaled(1);
    // Scan lines that must agree on a code: the reader's own two on the picture and its
    // plain copies; three on the processed copies (six on the enlarged one), whose
    // sharpening and evening make up bars that some lines then misread.
    const int plain = 2, processed = 3;
    const size_t before = found.size();
    decoder::SearchLinearCodes(picture, same, Binarizer::LocalAverage, plain, found);
    decoder::SearchLinearCodes(picture, same, Binarizer::GlobalHistogram, plain, found);
    for (int factor : {2, 3}) {
        if (picture.cols / factor < 64 || picture.rows / factor < 64)
            break;
        cv::Mat reduced;
        cv::resize(picture, reduced, cv::Size(picture.cols / factor, picture.rows / factor), 0, 0, cv::INTER_AREA);
        decoder::SearchLinearCodes(reduced, Scaled(factor), Binarizer::LocalAverage, plain, found);
    }
    // A code that prints well is read alike by the plain searches; the processed copies
    // are for codes that do not, and would only cost time.
    if (PlainSearchesAgree(found, before))
        return;
    // A page whose matrix code was read and that shows no linear code to the plain
    // searches is a printed document, not a photographed product.
    if (before > 0 && found.size() == before)
        return;
    decoder::SearchLinearCodes(Sharpened(picture, 3, 1.5), same, Binarizer::LocalAverage, processed, found);
    decoder::SearchLinearCodes(Sharpened(picture, 2, 2.5), same, Binarizer::LocalAverage, processed, found);
    if (double(picture.total()) <= kMaxEnlargedPixels) {
        cv::Mat enlarged;
        cv::resize(picture, enlarged, cv::Size(), 2, 2, cv::INTER_CUBIC);
        decoder::SearchLinearCodes(Sharpened(enlarged, 3, 1.0), Scaled(0.5), Binarizer::LocalAverage, 2 * processed, found);
    }
    cv::Mat smoothed, evened;
    cv::medianBlur(picture, smoothed, 3);
    decoder::SearchLinearCodes(smoothed, same, Binarizer::LocalAverage, processed, found);
    cv::createCLAHE(3.0, cv::Size(8, 8))->apply(picture, evened);
    decoder::SearchLinearCodes(evened, same, Binarizer::LocalAverage, processed, found);
    for (double degrees : {30.0, 60.0}) {
        cv::Matx23f back;
        const cv::Mat turned = Turned(picture, degrees, back);
        decoder::SearchLinearCodes(turned, back, Binarizer::LocalAverage, plain, found);
    }
}

bool IsLinear(ZXing::BarcodeFormat format)
{
    return ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes).testFlag(format);
}

struct Sighting {
    FoundCode code;
    int times;
};

// Each distinct code (symbology and text) once, however many searches found it and
// however often it is printed. Two different linear texts read at the same place are
// one code misread by some search: the text more searches agree on stays (the first
// found on a tie).
std::vector<FoundCode> Distinct(std::vector<FoundCode>& found)
{
    std::vector<Sighting> seen;
    for (FoundCode& code : found) {
        const auto same = std::find_if(seen.begin(), seen.end(), [&](const Sighting& s) {
            return SameCode(s.code, code);
        });
        if (same != seen.end())
            ++same->times;
        else
            seen.push_back({std::move(code), 1});
    }
    std::vector<bool> dropped(seen.size(), false);
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const FoundCode& a = seen[i].code;
            const FoundCode& b = seen[j].code;
            if (dropped[i] || dropped[j] || !IsLinear(a.format) || !IsLinear(b.format))
                continue;
            if (SamePlace(a, b))
                dropped[seen[j].times > seen[i].times ? i : j] = true;
        }
    std::vector<FoundCode> distinct;
    for (size_t i = 0; i < seen.size(); ++i)
        if (!dropped[i])
            distinct.push_back(std::move(seen[i].code));
    return distinct;
}

}  // namespace

int process_codes(const unsigned char* grey, int width, int height, DecodedTexts* results, int* count, int flags)
{
    (void)flags;
    if (!grey || width <= 0 || height <= 0 || !results || !count)
        return 0;
    *count = 0;
    // The caller's pixels are only read.
    const cv::Mat picture(height, width, CV_8UC1, const_cast<unsigned char*>(grey));
    std::vector<FoundCode> found;
    try {
        decoder::SearchMatrixCodes(picture, found);
        SearchLinearCopies(picture, found);
    } catch (...) {
        // The reader reports nothing across this boundary; what was read so far stays.
    }
    std::vector<FoundCode> distinct = Distinct(found);
    // Reading order: by the top edge of each code, then by its left edge.
    std::stable_sort(distinct.begin(), distinct.end(), [](const FoundCode& a, const FoundCode& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    for (FoundCode& code : distinct) {
        results->push_back(std::move(code.text));
        ++*count;
    }
    return 1;
}

}  // namespace pell
