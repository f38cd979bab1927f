/*
 * Computes where a picture lands inside the fixed thumbnail area and draws it there on a white
 * canvas. The placement is pure arithmetic and also decides whether anything can be drawn at all.
 * The optional mark goes onto the already scaled picture, so its size does not depend on that of
 * the source.
 */
#include "capture/files/ThumbnailFit.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace pell {

ThumbnailPlacement FitThumbnail(int width, int height)
{
    ThumbnailPlacement p;
    if (width <= 0 || height <= 0)
        return p;
    // The smaller ratio wins so that both sides fit, and the other axis is centred. For 200 × 100
    // the ratios are 0.5 and 0.75: scale 0.5, drawn size 100 × 50, and Y = (75 - 50) / 2 = 12
    // after truncation.
    const float sx = float(ThumbnailWidth) / float(width);
    const float sy = float(ThumbnailHeight) / float(height);
    if (sx > sy) {
        p.Scale = sy;
        p.X = int((float(ThumbnailWidth) - float(width) * sy) * 0.5f);
    } else {
        p.Scale = sx;
        p.Y = int((float(ThumbnailHeight) - float(height) * sx) * 0.5f);
    }
    p.Width = int(float(width) * p.Scale);
    p.Height = int(float(height) * p.Scale);
    return p;
}

namespace {

// Copies the mark's visible pixels into the lower right corner of `picture`.
void StampMark(cv::Mat& picture, const cv::Mat& markBgra)
{
    cv::Mat mark;
    cv::resize(markBgra, mark, cv::Size(SecurityMarkSize, SecurityMarkSize), 0, 0, cv::INTER_NEAREST);
    // A picture smaller than the mark gets only the mark's lower right part: at 100 × 20 the copy
    // starts at mark row 5.
    const int w = std::min(mark.cols, picture.cols), h = std::min(mark.rows, picture.rows);
    for (int y = 0; y < h; ++y) {
        const cv::Vec4b* src = mark.ptr<cv::Vec4b>(mark.rows - h + y) + (mark.cols - w);
        cv::Vec3b* dst = picture.ptr<cv::Vec3b>(picture.rows - h + y) + (picture.cols - w);
        for (int x = 0; x < w; ++x)
            if (src[x][3] != 0)
                dst[x] = {src[x][0], src[x][1], src[x][2]};
    }
}

}  // namespace

cv::Mat RenderThumbnail(const cv::Mat& picture, const cv::Mat& markBgra)
{
    const ThumbnailPlacement p = FitThumbnail(picture.cols, picture.rows);
    // Truncation can bring a side of a very long picture to 0, for example 1000 × 5 with scale
    // 0.1; the result is then empty, as for an empty picture.
    if (p.Width <= 0 || p.Height <= 0)
        return {};
    cv::Mat thumb(ThumbnailHeight, ThumbnailWidth, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::Mat drawn;
    if (!markBgra.empty() && markBgra.type() == CV_8UC4) {
        cv::resize(picture, drawn, cv::Size(p.Width, p.Height), 0, 0, cv::INTER_NEAREST);
        StampMark(drawn, markBgra);
    } else {
        const bool shrinking = p.Width < picture.cols;
        cv::resize(picture, drawn, cv::Size(p.Width, p.Height), 0, 0, shrinking ? cv::INTER_AREA : cv::INTER_CUBIC);
    }
    // Clipping keeps both rectangles inside their matrices, and their equal size and type let
    // copyTo write into the canvas itself.
    const int w = std::min(drawn.cols, ThumbnailWidth - p.X), h = std::min(drawn.rows, ThumbnailHeight - p.Y);
    drawn(cv::Rect(0, 0, w, h)).copyTo(thumb(cv::Rect(p.X, p.Y, w, h)));
    return thumb;
}

}  // namespace pell
