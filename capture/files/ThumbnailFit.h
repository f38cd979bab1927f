#pragma once
// Thumbnails of the file list: 100 × 75 pixels on white, the picture fitted
// inside with its proportions kept (small pictures are enlarged).

#include <opencv2/core/mat.hpp>

namespace pell {

inline constexpr int ThumbnailWidth = 100;
inline constexpr int ThumbnailHeight = 75;
inline constexpr int SecurityMarkSize = 25;

struct ThumbnailPlacement {
    float Scale = 0;
    int X = 0;  // offset of the drawn picture inside the thumbnail
    int Y = 0;
    int Width = 0;  // drawn size
    int Height = 0;
    bool operator==(const ThumbnailPlacement&) const = default;
};

// Single-precision fit of a width × height picture into 100 × 75.
ThumbnailPlacement FitThumbnail(int width, int height);

// Renders a picture (CV_8UC3 BGR, rows top-down) as a 100 × 75 BGR thumbnail:
// white background, the fitted picture drawn with bicubic interpolation. With a
// mark (CV_8UC4 BGRA), the picture is first reduced to its drawn size and the
// mark, reduced to 25 × 25, is copied into its lower right corner wherever the
// mark is not transparent. Empty when the picture is empty.
cv::Mat RenderThumbnail(const cv::Mat& picture, const cv::Mat& markBgra = {});

}  // namespace pell
