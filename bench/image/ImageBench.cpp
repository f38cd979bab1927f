// Figures of the capture chain on a 2592 × 1944 colour frame: Capture to JPEG
// quality 80 per setting, against rotation + JPEG encode + write measured in the same
// run; banded against single-call adaptive threshold; noise removal at 1× and 4× the
// area; peak memory of one capture. Each time is the median of several runs.
//
// Usage: pell_image_bench [runs]   (default 7)

#include "capture/app/AppContext.h"
#include "capture/image/control/ImageControl.h"
#include "capture/image/enhance/AdaptiveBinarise.h"
#include "capture/image/enhance/NoiseRemoval.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/UIConfig.h"

#include "bench/support/MedianTiming.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace pell;

namespace {

using pell::bench::MedianMs;

// The noise removal labels printed in main spell out these sizes, and DeskFrame places its shapes
// in fixed pixels to fit them, so all of these change together.
constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

// A document page on a desk: paper with text lines, a photo block, a red seal, noise.
CPicture DeskFrame()
{
    cv::Mat top(kHeight, kWidth, CV_8UC3, cv::Scalar(60, 70, 80));
    cv::rectangle(top, cv::Rect(200, 120, 2200, 1700), cv::Scalar(232, 236, 240), cv::FILLED);
    // Draws 31 text lines, from y = 250 to 1690. They come before the photo block and the seal,
    // which therefore cover the text.
    for (int y = 250; y < 1700; y += 48)
        cv::putText(top, "Invoice 2026-12-18  amount 1,234.50  account 6222 0210 0001", cv::Point(300, y),
                    cv::FONT_HERSHEY_SIMPLEX, 1.2, cv::Scalar(25, 25, 25), 2);
    cv::rectangle(top, cv::Rect(1700, 300, 500, 400), cv::Scalar(40, 160, 200), cv::FILLED);
    cv::circle(top, cv::Point(1900, 1500), 150, cv::Scalar(40, 40, 210), 12);
    cv::Mat noise(top.size(), CV_8UC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(6));
    cv::add(top, noise, top, cv::noArray(), CV_8UC3);
    CPicture frame(kWidth, kHeight, 24);
    // The flip writes straight into the pixels of frame, so size and type must match those of top:
    // 24 bits per pixel for CV_8UC3.
    cv::flip(top, frame.AsMat(), 0);  // rows bottom-up
    return frame;
}

// Returns the number behind a field of the process status, in kB, or -1 when the field is not
// there. field must be the start of the line including its colon; atol then skips the blanks and
// stops before the unit, so "VmRSS:   51200 kB" gives 51200.
long ReadStatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// The process-wide objects of a capture program installed in `folder`, writing
// JPEGs with time names (no folder scan per capture) into folder/out.
struct CaptureSetup {
    explicit CaptureSetup(const std::string& folder)
        : context(folder + "/"), texts(folder + "/"), control(context, texts, watermark)
    {
        context.FilePath = folder + "/out";
        context.AdjustSkew = 0;
        context.CompressRatio = 20;  // quality 80
        context.NameType = 1;
        control.Initialize();
        // Set after Initialize(), so the values that call leaves in these two fields do not
        // matter.
        context.FileType = 1;  // jpg
        context.ColorType = 0;
    }
    // Members are built in this order and destroyed in reverse. control takes references to the
    // other three, so it must stay last.
    CAppContext context;
    CUIConfig texts;
    WaterMarkSettings watermark;
    CImageControl control;
};

}  // namespace

// Times the capture settings against a baseline, then the threshold and noise removal on their
// own, and finally the memory of one capture. The folder name holds the process number, so
// parallel runs do not mix their files. runs is at least 1, so each median has a value.
int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string folder = (std::filesystem::temp_directory_path() / ("pell-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder + "/cfg");
    std::filesystem::create_directories(folder + "/out");

    const CPicture frame = DeskFrame();
    std::printf("frame %dx%d, %zu bytes, %u hardware threads, median of %d runs\n", kWidth, kHeight, frame.GetSize(),
                std::thread::hardware_concurrency(), runs);
    {
        CaptureSetup setup(folder);
        CAppContext& context = setup.context;
        WaterMarkSettings& watermark = setup.watermark;
        CImageControl& control = setup.control;
        context.RotateMode = 1;

        int page = 0;  // a new file each run, as captures write
        // The baseline copies the frame anew in each run because the rotation changes the picture.
        // Quality 80 equals the CompressRatio of 20 in CaptureSetup, which keeps the two JPEG
        // costs comparable.
        const double baseline = MedianMs(runs, [&] {
            CPicture working;
            working.CreateFromArray(frame.GetBits(), kWidth, kHeight, 24);
            working.RotateLeft();
            working.SetJpegQuality(80);
            working.Save(folder + "/out/baseline" + std::to_string(++page) + ".jpg", PictureFormat::Jpg);
        });
        std::printf("%-34s %8.1f ms\n", "copy + rotation + JPEG + write", baseline);

        // Puts the settings back to plain colour before configure changes them, so no row inherits
        // the setting of the row above. SetImage lies inside the timing, just as the copy does in
        // the baseline.
        auto capture = [&](const char* label, const std::function<void()>& configure) {
            context.CaptureModes = {CaptureMode{}};
            context.CaptureModeIndex = -1;
            context.ColorType = 0;
            context.Denoise = 0;
            watermark.enabled = 0;
            configure();
            const double ms = MedianMs(runs, [&] {
                control.SetImage(frame.GetBits(), kWidth, kHeight, 24, 0);
                control.Capture("");
            });
            std::printf("%-34s %8.1f ms  %5.2f x baseline\n", label, ms, ms / baseline);
        };
        // Costs that arise only on the first capture fall into this row instead of distorting the
        // default one.
        capture("(warm-up)", [] {});
        capture("Capture default", [] {});
        capture("Capture black-and-white", [&] { context.ColorType = 2; });
        // Installs a single capture mode and selects it with index 0; the rows without a mode keep
        // the index -1.
        auto mode = [&](bool denoise, bool bright, bool back, bool text) {
            CaptureMode m;
            m.Denoice = denoise;
            m.BrightBalance = bright;
            m.BackClean = back;
            m.Text = text;
            context.CaptureModes = {m};
            context.CaptureModeIndex = 0;
        };
        capture("Capture noise removal", [&] { mode(true, false, false, false); });
        capture("Capture brightness balance", [&] { mode(false, true, false, false); });
        capture("Capture text + background", [&] { mode(false, false, true, true); });
        capture("Capture watermark", [&] {
            watermark.enabled = 1;
            watermark.addTime = 1;
        });
    }

    cv::Mat grey;
    cv::cvtColor(frame.AsMat(), grey, cv::COLOR_BGR2GRAY);
    cv::Mat single;
    const double one = MedianMs(runs, [&] {
        // Block size 65 and offset 5.0 must match what AdaptiveThresholdBanded applies, or the
        // comparison below could not come out identical.
        cv::adaptiveThreshold(grey, single, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 65, 5.0);
    });
    const double two = MedianMs(runs, [&] { AdaptiveThresholdBanded(grey, 2); });
    const double all = MedianMs(runs, [&] { AdaptiveThresholdBanded(grey, 0); });
    // The comparison marks each differing pixel with 255, so a count of zero means that both
    // results agree everywhere. single holds the result of the timed runs above.
    const bool same = cv::countNonZero(AdaptiveThresholdBanded(grey, 0) != single) == 0;
    std::printf("adaptiveThreshold single call      %8.1f ms\n", one);
    std::printf("adaptiveThreshold 2 bands          %8.1f ms  %5.2f x single\n", two, two / one);
    std::printf("adaptiveThreshold, band per core   %8.1f ms  %5.2f x single  (identical: %s)\n", all, all / one,
                same ? "yes" : "NO");

    cv::Mat quarter;
    // Half of each side gives a quarter of the area. A time ratio near 4 below therefore means
    // that the cost grows in step with the area.
    cv::resize(frame.AsMat(), quarter, cv::Size(kWidth / 2, kHeight / 2));
    const cv::Mat full = frame.AsMat().clone();
    const double small = MedianMs(runs, [&] {
        // RemoveNoise works in place, so each run needs a fresh copy; otherwise later runs would
        // time an already cleaned page. The copy is part of the time at both sizes.
        cv::Mat page = quarter.clone();
        RemoveNoise(page);
    });
    const double large = MedianMs(runs, [&] {
        cv::Mat page = full.clone();
        RemoveNoise(page);
    });
    std::printf("noise removal 1296x972             %8.1f ms\n", small);
    std::printf("noise removal 2592x1944 (4x area)  %8.1f ms  %5.2f x\n", large, large / small);

    {
        CaptureSetup setup(folder);
        CImageControl& control = setup.control;
        setup.context.ColorType = 2;  // black-and-white: the chain's largest temporaries
        control.SetImage(frame.GetBits(), kWidth, kHeight, 24, 0);
        // Read after SetImage, so memory already taken for the input does not count towards the
        // capture.
        const long before = ReadStatusKb("VmRSS:");
        // Writing 5 sets the peak (VmHWM) back to the current resident size. The temporary stream
        // closes at the end of this statement, so the reset takes effect before Capture starts.
        std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak
        control.Capture("");
        const long peak = ReadStatusKb("VmHWM:");
        // The status values are in kB, hence the 1024. The frame has about 15.1 million bytes, so
        // a rise of 30000 kB gives a ratio of about 2.03.
        const double ratio = double(peak - before) * 1024.0 / double(frame.GetSize());
        std::printf("peak memory of one capture         %8.1f MB  %5.2f x frame (above the resident set before it)\n",
                    (peak - before) / 1024.0, ratio);
    }
    std::error_code ec;
    // With the error code, a failed clean-up is ignored instead of ending the program with an
    // exception.
    std::filesystem::remove_all(folder, ec);
    return 0;
}
