#include "capture/video/demo/DemoCounterScene.h"

#include "capture/video/demo/DemoFrameLayout.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace pell {

namespace {

int Clamp(int value, const DemoControlRange& range) { return std::clamp(value, range.minimum, range.maximum); }

// Draws the counter top-down into `picture` (coordinates in units of the height).
void DrawCounter(cv::Mat& picture, double seconds)
{
    const int w = picture.cols, h = picture.rows;
    const auto X = [w](double f) { return static_cast<int>(std::lround(f * w)); };
    const auto Y = [h](double f) { return static_cast<int>(std::lround(f * h)); };
    // A pale green wall with a darker stripe, the room behind the counter.
    picture.setTo(cv::Scalar(170, 196, 186));
    cv::rectangle(picture, {0, Y(0.18)}, {w, Y(0.24)}, cv::Scalar(120, 150, 140), cv::FILLED);

    // The customer, swaying slowly from side to side.
    const double sway = 0.03 * std::sin(seconds * 0.9);
    const double cx = 0.5 + sway;
    const cv::Scalar body(70, 62, 58), skin(120, 150, 190);
    cv::ellipse(picture, {X(cx), Y(0.86)}, {X(0.22), Y(0.30)}, 0, 180, 360, body, cv::FILLED, cv::LINE_AA);
    cv::rectangle(picture, {X(cx - 0.22), Y(0.86)}, {X(cx + 0.22), h}, body, cv::FILLED);
    cv::rectangle(picture, {X(cx - 0.035), Y(0.44)}, {X(cx + 0.035), Y(0.58)}, skin, cv::FILLED);
    cv::ellipse(picture, {X(cx), Y(0.36)}, {X(0.075), Y(0.13)}, 0, 0, 360, skin, cv::FILLED, cv::LINE_AA);
    cv::ellipse(picture, {X(cx), Y(0.27)}, {X(0.08), Y(0.06)}, 0, 180, 360, cv::Scalar(40, 40, 45), cv::FILLED,
                cv::LINE_AA);

    // The name badge on the chest: white card, red top band, the name below.
    const cv::Rect badge(cv::Point(X(cx + 0.04), Y(0.64)), cv::Point(X(cx + 0.17), Y(0.74)));
    cv::rectangle(picture, badge, cv::Scalar(250, 250, 250), cv::FILLED);
    cv::rectangle(picture, {badge.x, badge.y}, {badge.x + badge.width, badge.y + badge.height / 3},
                  cv::Scalar(40, 40, 200), cv::FILLED);
    const double fontScale = std::max(0.2, badge.height / 60.0);
    cv::putText(picture, kDemoBadgeText, {badge.x + 2, badge.y + badge.height - badge.height / 6},
                cv::FONT_HERSHEY_SIMPLEX, fontScale * 0.55, cv::Scalar(20, 20, 20), std::max(1, badge.height / 30),
                cv::LINE_AA);

    // The counter top in the foreground, wood with a lighter front edge.
    cv::rectangle(picture, {0, Y(0.80)}, {w, h}, cv::Scalar(45, 90, 140), cv::FILLED);
    cv::rectangle(picture, {0, Y(0.80)}, {w, Y(0.83)}, cv::Scalar(90, 150, 200), cv::FILLED);
}

}  // namespace

bool RenderDemoCounter(uint8_t* buffer, size_t bufferBytes, int width, int height, double seconds,
                       const DemoControls& requested)
{
    if (!IsDemoFrameRequest(buffer, bufferBytes, width, height))
        return false;
    const int brightness = Clamp(requested.brightness, kDemoBrightness);
    const int contrast = Clamp(requested.contrast, kDemoContrast);
    const int saturation = Clamp(requested.saturation, kDemoSaturation);
    const int exposure = Clamp(requested.exposure, kDemoExposure);

    cv::Mat picture(height, width, CV_8UC3);
    DrawCounter(picture, seconds);
    if (saturation != kDemoSaturation.defaultValue) {
        const double gain = saturation / double(kDemoSaturation.defaultValue);
        cv::Mat grey, grey3;
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(grey, grey3, cv::COLOR_GRAY2BGR);
        cv::addWeighted(picture, gain, grey3, 1.0 - gain, 0.0, picture);
    }
    // Exposure doubles or halves the light every 25 steps; contrast turns about mid grey.
    const double light = std::pow(2.0, (exposure - kDemoExposure.defaultValue) / 25.0);
    const double gain = light * contrast / double(kDemoContrast.defaultValue);
    picture.convertTo(picture, -1, gain, 128.0 * (1.0 - contrast / double(kDemoContrast.defaultValue)) + brightness);

    // Rows bottom-up into the engine's buffer.
    cv::Mat frame = DemoFrameView(buffer, width, height);
    cv::flip(picture, frame, 0);
    ZeroDemoRowPadding(buffer, width, height);
    return true;
}

}  // namespace pell
