#include "outside/decoder/Decoder.h"

#include "outside/decoder/CodeSearch.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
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

using Search = std::function<void(std::vector<FoundCode>&)>;

// Runs the searches at once, on the workers of OpenCV's pool, and appends what they
// found to `found` in the order of the list, as if they had run one after the other;
// returns how many codes each search found. A search that fails keeps what it found
// before it failed; the others go on.
std::vector<size_t> RunSearches(const std::vector<Search>& searches, std::vector<FoundCode>& found)
{
    std::vector<std::vector<FoundCode>> each(searches.size());
    cv::parallel_for_(
        cv::Range(0, int(searches.size())),
        [&](const cv::Range& range) {
            for (int i = range.start; i < range.end; ++i) {
                try {
                    searches[size_t(i)](each[size_t(i)]);
                } catch (...) {
                }
            }
        },
        double(searches.size()));
    std::vector<size_t> counts;
    for (std::vector<FoundCode>& codes : each) {
        counts.push_back(codes.size());
        found.insert(found.end(), std::make_move_iterator(codes.begin()), std::make_move_iterator(codes.end()));
    }
    return counts;
}

// Scan lines that must agree on a code: the reader's own two on the picture and its
// plain copies; three on the processed copies (six on the enlarged one), whose
// sharpening and evening make up bars that some lines then misread.
constexpr int kPlainLines = 2, kProcessedLines = 3;

// Every code that prints well: the matrix codes, and the linear codes under the local
// and under one global threshold, at full size and on copies reduced to a half and a
// third (the bars of a large or blurred code come together there). The matrix search
// comes first.
std::vector<Search> PlainSearches(const cv::Mat& picture)
{
    using ZXing::Binarizer;
    std::vector<Search> searches{
        [&picture](std::vector<FoundCode>& out) { decoder::SearchMatrixCodes(picture, out); },
        [&picture](std::vector<FoundCode>& out) {
            decoder::SearchLinearCodes(picture, Scaled(1), Binarizer::LocalAverage, kPlainLines, out);
        },
        [&picture](std::vector<FoundCode>& out) {
            decoder::SearchLinearCodes(picture, Scaled(1), Binarizer::GlobalHistogram, kPlainLines, out);
        }};
    for (int factor : {2, 3}) {
        if (picture.cols / factor < 64 || picture.rows / factor < 64)
            break;
        searches.push_back([&picture, factor](std::vector<FoundCode>& out) {
            cv::Mat reduced;
            cv::resize(picture, reduced, cv::Size(picture.cols / factor, picture.rows / factor), 0, 0, cv::INTER_AREA);
            decoder::SearchLinearCodes(reduced, Scaled(factor), Binarizer::LocalAverage, kPlainLines, out);
        });
    }
    return searches;
}

// Photographed products: the bars of a small, blurred, noisy or dim code come apart
// under the local threshold at full size, and read again on an enlarged copy, or on a
// sharpened, smoothed or contrast-evened one. The reader scans rows and columns only: a
// code turned by about 30° or 60° is read on a copy turned back by that much.
std::vector<Search> ProcessedSearches(const cv::Mat& picture)
{
    using ZXing::Binarizer;
    std::vector<Search> searches;
    for (const auto& [sigma, amount] : {std::pair{3.0, 1.5}, std::pair{2.0, 2.5}})
        searches.push_back([&picture, sigma, amount](std::vector<FoundCode>& out) {
            decoder::SearchLinearCodes(Sharpened(picture, sigma, amount), Scaled(1), Binarizer::LocalAverage,
                                       kProcessedLines, out);
        });
    if (double(picture.total()) <= kMaxEnlargedPixels)
        searches.push_back([&picture](std::vector<FoundCode>& out) {
            cv::Mat enlarged;
            cv::resize(picture, enlarged, cv::Size(), 2, 2, cv::INTER_CUBIC);
            decoder::SearchLinearCodes(Sharpened(enlarged, 3, 1.0), Scaled(0.5), Binarizer::LocalAverage,
                                       2 * kProcessedLines, out);
        });
    searches.push_back([&picture](std::vector<FoundCode>& out) {
        cv::Mat smoothed;
        cv::medianBlur(picture, smoothed, 3);
        decoder::SearchLinearCodes(smoothed, Scaled(1), Binarizer::LocalAverage, kProcessedLines, out);
    });
    searches.push_back([&picture](std::vector<FoundCode>& out) {
        cv::Mat evened;
        cv::createCLAHE(3.0, cv::Size(8, 8))->apply(picture, evened);
        decoder::SearchLinearCodes(evened, Scaled(1), Binarizer::LocalAverage, kProcessedLines, out);
    });
    for (double degrees : {30.0, 60.0})
        searches.push_back([&picture, degrees](std::vector<FoundCode>& out) {
            cv::Matx23f back;
            const cv::Mat turned = Turned(picture, degrees, back);
            decoder::SearchLinearCodes(turned, back, Binarizer::LocalAverage, kPlainLines, out);
        });
    return searches;
}

// Every code of the picture, read by the plain searches, and by the processed copies
// unless the plain searches make them needless.
void SearchAll(const cv::Mat& picture, std::vector<FoundCode>& found)
{
    const size_t matrixCount = RunSearches(PlainSearches(picture), found).front();
    // A code that prints well is read alike by the plain searches; the processed copies
    // are for codes that do not, and would only cost time.
    if (PlainSearchesAgree(found, matrixCount))
        return;
    // A page whose matrix code was read and that shows no linear code to the plain
    // searches is a printed document, not a photographed product.
    if (matrixCount > 0 && found.size() == matrixCount)
        return;
    RunSearches(ProcessedSearches(picture), found);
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
        SearchAll(picture, found);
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
