/*
 * Runs the adaptive binarisation with the class's fixed settings and passes its success or failure
 * on.
 */
#include "analysis/threshold/Threshold.h"

#include "analysis/threshold/AdaptiveThreshold.h"

namespace pell {

bool CThreshold::Threshold(const cv::Mat& source, cv::Mat& destination)
{
    return AdaptiveThreshold(source, destination, kMethod, kBlock, kOffset, kWeight);
}

}  // namespace pell
