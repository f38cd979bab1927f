// The capture program PellCapdesk.

#include "capture/app/AppContext.h"
#include "capture/app/CommandLine.h"
#include "gui/PellCapdeskApp.h"
#include "capture/image/control/ImageControl.h"
#include "capture/image/deskew/TextDeskew.h"
#include "capture/image/orientation/pellocr/PellOcrOrientation.h"
#include "capture/image/tracker/ImageEffectAreaDetect.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/UIConfig.h"
#include "capture/video/SystemVideoDevices.h"
#include "capture/video/Video.h"
#include "platform/cvthreads/OpenCvThreads.h"
#include "platform/hotplug/HotplugMonitor.h"

int main(int argc, char** argv)
{
    // Before any OpenCV call and any other thread: the live picture's per-frame work
    // then leaves OpenCV's worker pool asleep.
    pell::InstallOpenCvThreadPolicy();
    // Process-wide objects first, in this order; destroyed in reverse.
    pell::CAppContext context;
    pell::CUIConfig texts(context.ProgramFolder);
    pell::WaterMarkSettings watermark;
    pell::LoadWaterMarkSettings(pell::WaterMarkConfigFile(context.ProgramFolder), watermark);
    pell::CSystemVideoDevices cameras(context.ProgramFolder, pell::DemoCameraPolicy::FromEnvironment());
    // The analysis library keeps one context per process; the image control borrows it.
    pell::CPellOcrOrientation textOrientation;
    pell::CTextDeskew textDeskew;
    pell::CPellCapdeskApp app(argc, argv, context, texts);

    pell::MainWindowParts parts;
    parts.MakeVideo = [&] { return std::make_unique<pell::CVideo>(context, cameras.Table()); };
    parts.MakeSecondVideo = [&] { return std::make_unique<pell::CVideo>(context, cameras.Table()); };
    parts.CameraNames = [&] { return cameras.Table().DisplayNames(); };
    parts.MakeImageControl = [&] {
        auto control = std::make_unique<pell::CImageControl>(context, texts, watermark);
        control->SetTextOrientation(&textOrientation);
        control->SetTextDeskew(&textDeskew);
        return control;
    };
    parts.MakeAreaTracker = [&] { return std::make_unique<pell::CImageEffectAreaDetect>(context); };
    parts.Watermark = &watermark;
    parts.MakeHotplugMonitor = [] { return std::make_unique<pell::CHotplugMonitor>(); };
    return app.InitInstance(pell::JoinArguments(argc, argv), std::move(parts));
}
