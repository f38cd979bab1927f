#include "analysis/components/DarkComponents.h"

#include <opencv2/imgproc.hpp>

namespace pell {

std::vector<cv::Rect> FindDarkComponents(const cv::Mat& binary)
{
    std::vector<cv::Rect> boxes;
    if (binary.type() != CV_8UC1 || binary.empty())
        return boxes;

    // Flood fill writes the pixel's own value back, so a working copy keeps the
    // caller's image untouched even in the read-only sense.
    cv::Mat image = binary.clone();
    cv::Mat mask = cv::Mat::zeros(image.rows + 2, image.cols + 2, CV_8UC1);
    for (int x = 0; x < image.cols; ++x) {
        for (int y = 0; y < image.rows; ++y) {
            if (image.at<unsigned char>(y, x) != 0 || mask.at<unsigned char>(y + 1, x + 1) != 0)
                continue;
            cv::Rect box;
            cv::floodFill(image, mask, cv::Point(x, y), cv::Scalar(0), &box, cv::Scalar(0), cv::Scalar(0), 8);
            if (box.x != 0 && box.y != 0 && box.x + box.width != image.cols)
                boxes.push_back(box);
        }
    }
    return boxes;
}

}  // namespace pell
