#include "capture/video/demo/DemoScene.h"

#include "capture/video/demo/DemoDesk.h"
#include "capture/video/demo/DemoPage.h"
#include "platform/fonts/TextRenderer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace pell {
namespace {

constexpr double kDeskWidth = 1.0;  // desk units: 1 × 0.75 at zoom 100
constexpr double kDeskHeight = 0.75;
constexpr double kPageWorldHeight = kDemoPageHeight * kDeskHeight;
constexpr double kPageWorldWidth = kPageWorldHeight * 210.0 / 297.0;

int Clamp(int value, const DemoControlRange& range)
{
    return std::clamp(value, range.minimum, range.maximum);
}

}  // namespace

struct CDemoScene::Impl {
    // The page at full detail (twice the largest frame's scale, so a zoomed-in page
    // stays crisp), drawn when a frame size or zoom needs it and let go once the
    // scaled copies are made: at the plain zoom a scaled copy is all a frame uses.
    cv::Mat page;
    int pageWidth = 0;    // the width `page` is drawn at
    cv::Mat deskBottomUp;  // the whole desk at zoom 100, rows bottom-up, half the largest frame's detail

    // The page scaled for the frame sizes and zooms used last, most recent first:
    // two, so preview frames and still pictures of another size can alternate.
    struct SizedScene {
        int width = 0, height = 0, zoom = 0;
        double pixelsPerUnit = 0;
        cv::Rect deskSource;   // the part of deskBottomUp the frame sees
        cv::Mat page;          // page at frame scale, top-down
    };
    std::array<SizedScene, 2> sized;

    // What the last frame was drawn from: a page lying still gives the same frame
    // again, which is then copied from the caller's copy instead of drawn.
    bool drawn = false;
    int lastWidth = 0, lastHeight = 0;
    DemoPagePose lastPose;
    DemoControls lastControls;

    std::array<uint8_t, 256> lut{};
    DemoControls lutControls{};
    bool lutIdentity = true;
    bool lutValid = false;

    // Makes sized[0] the scaled scene for this frame size and zoom.
    void Prepare(int width, int height, int zoom);
    void PrepareLut(const DemoControls& c);
};

void CDemoScene::Impl::Prepare(int width, int height, int zoom)
{
    const auto matches = [&](const SizedScene& e) { return e.width == width && e.height == height && e.zoom == zoom; };
    if (matches(sized[0]))
        return;
    std::swap(sized[0], sized[1]);
    if (matches(sized[0]))
        return;
    SizedScene& entry = sized[0];
    entry.width = width;
    entry.height = height;
    entry.zoom = zoom;
    const double scale = zoom / 100.0;
    // The desk covers the frame; frames of another aspect see less of its sides.
    entry.pixelsPerUnit = std::max(width / kDeskWidth, height / kDeskHeight) * scale;

    // The part of the desk picture the frame sees, then its rows counted from the bottom.
    const cv::Mat& desk = deskBottomUp;
    const double deskPixelsPerUnit = desk.cols / kDeskWidth;
    const double seenWidth = width / entry.pixelsPerUnit * deskPixelsPerUnit;
    const double seenHeight = height / entry.pixelsPerUnit * deskPixelsPerUnit;
    cv::Rect2d seen((desk.cols - seenWidth) / 2, (desk.rows - seenHeight) / 2, seenWidth, seenHeight);
    cv::Rect source(static_cast<int>(std::floor(seen.x)), static_cast<int>(std::floor(seen.y)),
                    static_cast<int>(std::ceil(seen.width)), static_cast<int>(std::ceil(seen.height)));
    source &= cv::Rect(0, 0, desk.cols, desk.rows);
    source.y = desk.rows - source.y - source.height;
    entry.deskSource = source;

    if (page.empty()) {
        CTextRenderer text;
        page = DrawDemoPage(pageWidth, text);
    }
    const double pageScale = kPageWorldWidth * entry.pixelsPerUnit / page.cols;
    const cv::Size pageSize(std::max(1, static_cast<int>(std::lround(page.cols * pageScale))),
                            std::max(1, static_cast<int>(std::lround(page.rows * pageScale))));
    cv::resize(page, entry.page, pageSize, 0, 0, pageScale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    // A zoomed-in view may well zoom on: its full-detail page is kept for the next step.
    if (zoom == kDemoZoom.defaultValue)
        page.release();
}

void CDemoScene::Impl::PrepareLut(const DemoControls& c)
{
    if (lutValid && c.brightness == lutControls.brightness && c.contrast == lutControls.contrast &&
        c.exposure == lutControls.exposure)
        return;
    lutControls = c;
    lutValid = true;
    const double gain = std::pow(2.0, (c.exposure - kDemoExposure.defaultValue) / 25.0);
    const double contrast = std::pow(2.0, (c.contrast - kDemoContrast.defaultValue) / 50.0);
    lutIdentity = true;
    for (int v = 0; v < 256; ++v) {
        const double exposed = v * gain;
        const double stretched = (exposed - 128.0) * contrast + 128.0 + c.brightness;
        lut[v] = cv::saturate_cast<uint8_t>(stretched);
        lutIdentity = lutIdentity && lut[v] == v;
    }
}

CDemoScene::CDemoScene(int maxWidth, int maxHeight) : impl_(std::make_unique<Impl>())
{
    maxWidth = std::clamp(maxWidth, kDemoMinSide, kDemoMaxSide);
    maxHeight = std::clamp(maxHeight, kDemoMinSide, kDemoMaxSide);
    const double maxPixelsPerUnit = std::max(maxWidth / kDeskWidth, maxHeight / kDeskHeight);
    // Twice the detail of the largest frame, so a zoomed-in page stays crisp.
    impl_->pageWidth = static_cast<int>(std::lround(2.0 * kPageWorldWidth * maxPixelsPerUnit));
    CTextRenderer text;
    impl_->page = DrawDemoPage(impl_->pageWidth, text);
    // Wood grain needs little detail; half the largest frame is plenty. Frames are
    // scaled from it as they are drawn, so no frame-sized desk is kept.
    const cv::Mat desk = DrawDemoDesk({std::max(kDemoMinSide, static_cast<int>(maxPixelsPerUnit * kDeskWidth / 2)),
                                       std::max(kDemoMinSide, static_cast<int>(maxPixelsPerUnit * kDeskHeight / 2))});
    cv::flip(desk, impl_->deskBottomUp, 0);
}

CDemoScene::~CDemoScene() = default;

bool CDemoScene::Render(uint8_t* buffer, size_t bufferBytes, int width, int height, double seconds,
                        const DemoControls& requested, const uint8_t* previous)
{
    if (!IsDemoFrameRequest(buffer, bufferBytes, width, height))
        return false;
    DemoControls controls;
    controls.brightness = Clamp(requested.brightness, kDemoBrightness);
    controls.contrast = Clamp(requested.contrast, kDemoContrast);
    controls.saturation = Clamp(requested.saturation, kDemoSaturation);
    controls.exposure = Clamp(requested.exposure, kDemoExposure);
    controls.zoom = Clamp(requested.zoom, kDemoZoom);
    controls.focus = Clamp(requested.focus, kDemoFocus);

    Impl& s = *impl_;
    const DemoPagePose pose = DemoPoseAt(seconds);
    cv::Mat frame = DemoFrameView(buffer, width, height);
    const bool same = s.drawn && s.lastWidth == width && s.lastHeight == height && pose == s.lastPose &&
                      controls == s.lastControls;
    s.lastWidth = width;
    s.lastHeight = height;
    s.lastPose = pose;
    s.lastControls = controls;
    s.drawn = true;
    if (same && previous) {
        if (previous != buffer)
            std::memcpy(buffer, previous, DemoFrameBytes(width, height));
        return true;
    }
    s.Prepare(width, height, controls.zoom);
    cv::resize(s.deskBottomUp(s.sized[0].deskSource), frame, {width, height}, 0, 0, cv::INTER_LINEAR);
    ZeroDemoRowPadding(buffer, width, height);

    // Page pixel (u, v), top-down → frame pixel (x, row) with rows counted from the
    // bottom: turn about the page centre, move to the pose, flip the rows.
    const double angle = pose.angleDegrees * CV_PI / 180.0;
    const double c = std::cos(angle), sn = std::sin(angle);
    const double ppu = s.sized[0].pixelsPerUnit;
    const double cx = (pose.centerX - 0.5) * kDeskWidth * ppu + width / 2.0;
    const double cy = (pose.centerY - 0.5) * kDeskHeight * ppu + height / 2.0;
    const double pu = s.sized[0].page.cols / 2.0, pv = s.sized[0].page.rows / 2.0;
    // Counter-clockwise on screen with y pointing down: x' = x·c + y·s, y' = −x·s + y·c.
    const double a = c, b = sn, tx = cx - (c * pu + sn * pv);
    const double d = -sn, e = c, ty = cy - (-sn * pu + c * pv);
    cv::Matx23d toFrame(a, b, tx, -d, -e, (height - 1) - ty);

    // Warp only the part of the frame the page can cover.
    std::vector<cv::Point2d> corners{{0, 0}, {2 * pu, 0}, {0, 2 * pv}, {2 * pu, 2 * pv}};
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const auto& p : corners) {
        const double x = toFrame(0, 0) * p.x + toFrame(0, 1) * p.y + toFrame(0, 2);
        const double y = toFrame(1, 0) * p.x + toFrame(1, 1) * p.y + toFrame(1, 2);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const cv::Rect cover = cv::Rect(static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
                                    static_cast<int>(std::ceil(maxX - minX)) + 3,
                                    static_cast<int>(std::ceil(maxY - minY)) + 3) &
                           cv::Rect(0, 0, width, height);
    if (!cover.empty()) {
        cv::Matx23d toCover = toFrame;
        toCover(0, 2) -= cover.x;
        toCover(1, 2) -= cover.y;
        cv::Mat target = frame(cover);
        cv::warpAffine(s.sized[0].page, target, toCover, cover.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }

    // Out of focus: a box blur whose size grows with the distance from the sharp
    // setting, in proportion to the frame width.
    const int defocus = std::abs(controls.focus - kDemoFocus.defaultValue);
    if (defocus > 0) {
        const int kernel = 1 + 2 * std::max(1, static_cast<int>(std::lround(defocus * width / 3200.0)));
        cv::blur(frame, frame, {kernel, kernel});
    }

    // Saturation: each pixel moved away from (or towards) its own grey level.
    if (controls.saturation != kDemoSaturation.defaultValue) {
        const double gain = controls.saturation / double(kDemoSaturation.defaultValue);
        cv::Mat grey, grey3;
        cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(grey, grey3, cv::COLOR_GRAY2BGR);
        cv::addWeighted(frame, gain, grey3, 1.0 - gain, 0.0, frame);
    }

    s.PrepareLut(controls);
    if (!s.lutIdentity) {
        const cv::Mat table(1, 256, CV_8UC1, s.lut.data());
        cv::LUT(frame, table, frame);
    }
    return true;
}

}  // namespace pell
