/*
 * Turns a picture into black and white by comparing each grey pixel with a level of its own. A
 * coarse map of levels is computed from the grey copy, enlarged to picture size and compared row
 * by row. Each failure returns before the first write, so the destination then keeps its old
 * content.
 */
#include "analysis/threshold/AdaptiveThreshold.h"

#include "analysis/threshold/GreyImage.h"
#include "platform/threshold/HistogramThreshold.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace pell {

cv::Mat AdaptiveLevelMap(const cv::Mat& grey, int method, int block, double offset, double weight)
{
    block = std::max(block, 8);
    weight = std::clamp(weight, 0.0, 1.0);
    const int global = HistogramThreshold(grey, method);
    if (global < 0)
        return {};

    // Rounds up so that a partial cell still gets a level: 100 columns with block 64 give (100 +
    // 63) / 64 = 2.
    const int cols = (grey.cols + block - 1) / block;
    const int rows = (grey.rows + block - 1) / block;
    cv::Mat map(rows, cols, CV_8UC1);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const HistogramRegion cell{block * j, block * i, block * j + block, block * i + block};
            const int local = HistogramThreshold(grey, method, &cell);
            // `weight` is the global share: local 100, global 141, weight 0.5 and offset 0 give
            // 120.5, which the cast cuts to 120.
            const double level = std::clamp(offset + (1.0 - weight) * local + weight * global, 0.0, 255.0);
            map.at<unsigned char>(i, j) = static_cast<unsigned char>(level);
        }
    }
    return map;
}

bool AdaptiveThreshold(const cv::Mat& source, cv::Mat& destination, int method, int block, double offset,
                       double weight)
{
    if (destination.type() != CV_8UC1 || destination.size() != source.size())
        return false;
    const cv::Mat grey = GreyImage(source);
    if (grey.empty())
        return false;
    const cv::Mat map = AdaptiveLevelMap(grey, method, block, offset, weight);
    if (map.empty())
        return false;

    cv::Mat levels;
    // Interpolating makes levels change gradually, avoiding hard steps at cell borders.
    cv::resize(map, levels, grey.size(), 0, 0, cv::INTER_CUBIC);
    for (int y = 0; y < grey.rows; ++y) {
        const unsigned char* g = grey.ptr<unsigned char>(y);
        const unsigned char* l = levels.ptr<unsigned char>(y);
        unsigned char* d = destination.ptr<unsigned char>(y);
        for (int x = 0; x < grey.cols; ++x)
            d[x] = l[x] < g[x] ? 255 : 0;
    }
    return true;
}

}  // namespace pell
