#pragma once
// Draws the wooden desk the demo camera looks at.

#include <opencv2/core/mat.hpp>

namespace pell {

// Dark wood with grain, top-down BGR, `size` pixels; the same for the same size.
cv::Mat DrawDemoDesk(cv::Size size);

}  // namespace pell
