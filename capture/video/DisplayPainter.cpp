/*
 * Draws a preview frame into a client-sized canvas and passes that to the display surface. Paint
 * sizes the canvas, lays two greys, asks LetterBoxRect for the picture's place and scales the
 * frame into it. Rectangles are reckoned from the top left while the canvas stores its bottom row
 * first, so their rows are flipped before pixels are written.
 */
#include "capture/video/DisplayPainter.h"

#include "capture/video/CaptureDevice.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace pell {

IntRect LetterBoxRect(int clientWidth, int clientHeight, int frameWidth, int frameHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return {};
    const float r = float(frameWidth) / float(frameHeight);
    if (float(clientWidth) / float(clientHeight) < r) {
        // A 200 × 100 frame (r = 2) in a 400 × 400 client gives h = 200 and top = 100, so {0, 100,
        // 400, 300}.
        const int h = int(float(clientWidth) / r);
        const int top = (clientHeight - h) / 2;
        return {0, top, clientWidth, top + h};
    }
    const int w = int(r * float(clientHeight));
    const int left = (clientWidth - w) / 2;
    return {left, 0, left + w, clientHeight};
}

namespace {

// Fills a rectangle given in top-left coordinates of a bottom-up canvas.
void FillRect(cv::Mat& bottomUp, IntRect r, uint8_t grey)
{
    r.Left = std::max(0, r.Left);
    r.Top = std::max(0, r.Top);
    r.Right = std::min(bottomUp.cols, r.Right);
    r.Bottom = std::min(bottomUp.rows, r.Bottom);
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    const cv::Rect stored(r.Left, bottomUp.rows - r.Bottom, r.Width(), r.Height());
    bottomUp(stored).setTo(cv::Scalar(grey, grey, grey));
}

}  // namespace

void CDisplayPainter::Paint(IDisplaySurface& surface, const uint8_t* frame, int frameWidth, int frameHeight)
{
    if (!frame || !surface.IsLive())
        return;
    const int w = surface.ClientWidth(), h = surface.ClientHeight();
    if (w <= 0 || h <= 0)
        return;
    if (w != width_ || h != height_) {
        canvas_.assign(size_t(FrameRowBytes(w)) * size_t(h), 0);
        width_ = w;
        height_ = h;
    }
    cv::Mat canvas(h, w, CV_8UC3, canvas_.data(), size_t(FrameRowBytes(w)));
    FillRect(canvas, {0, 0, w, h}, kDisplayOuterGrey);
    // Right and bottom are exclusive, so the outer grey stays visible one pixel wide at left and
    // top and two at right and bottom.
    FillRect(canvas, {1, 1, w - 2, h - 2}, kDisplayInnerGrey);
    const IntRect box = LetterBoxRect(w, h, frameWidth, frameHeight);
    if (box.Width() > 0 && box.Height() > 0) {
        // Both pictures are stored bottom-up, so the box's rows count from the bottom.
        const cv::Mat source(frameHeight, frameWidth, CV_8UC3, const_cast<uint8_t*>(frame),
                             size_t(FrameRowBytes(frameWidth)));
        cv::Mat target = canvas(cv::Rect(box.Left, h - box.Bottom, box.Width(), box.Height()));
        // The target already has the requested size and type, so resize writes into the canvas
        // memory instead of allocating its own.
        cv::resize(source, target, target.size(), 0, 0, cv::INTER_LINEAR);
    }
    surface.Present(canvas_.data(), w, h, FrameRowBytes(w));
}

}  // namespace pell
