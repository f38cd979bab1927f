// pellcapdesk: the capture program's components driven from the command line.

#include "capture/app/AntGhazi.h"
#include "capture/headless/Commands.h"
#include "capture/headless/HeadlessOptions.h"
#include "capture/headless/HeadlessSession.h"
#include "capture/headless/Interruption.h"
#include "platform/cvthreads/OpenCvThreads.h"

#include <opencv2/core/utility.hpp>

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <iostream>

namespace {

int Run(const pell::HeadlessOptions& o)
{
    using C = pell::HeadlessCommand;
    switch (o.command) {
    case C::MergePdf:
        return pell::RunMergePdf(o);
    case C::MergeTiff:
        return pell::RunMergeTiff(o);
    case C::Barcodes:
        return pell::RunBarcodes(o);
    case C::Orientation:
        return pell::RunOrientation(o);
    case C::Ocr:
        return pell::RunOcr(o);
    default:
        break;
    }
    const std::string programFolder = pell::CAntGhazi().GetModuleFolder() + "/";
    if (o.command == C::Sign)
        return pell::RunSign(o, programFolder);
    if (o.command == C::Verify)
        return pell::RunVerify(o, programFolder);
    pell::CHeadlessSession session(programFolder, o.saveSettings);
    int status = 2;
    switch (o.command) {
    case C::Devices:
        status = pell::RunDevices(o, session);
        break;
    case C::Capture:
        status = pell::RunCapture(o, session);
        break;
    case C::Process:
        status = pell::RunProcess(o, session);
        break;
    default:
        return 2;
    }
    if (!o.saveSettings)
        return status;
    // Saved here rather than at the end of the session, so that a settings file
    // that could not be written is reported and the run does not end as done.
    pell::CAppContext& context = session.Context();
    context.SaveOnExit = false;
    const pell::CAppContext::SettingsSaveReport report = context.SaveSettingsFiles();
    for (const std::string& file : report.kept)
        pell::ReportError(file + " could not be read and was kept; this run's settings are in " + file + ".new");
    for (const std::string& file : report.failed)
        pell::ReportError("cannot write the settings file " + file);
    return report.failed.empty() ? status : (status == 0 ? 1 : status);
}

}  // namespace

int main(int argc, char** argv)
{
    // Frames and pages are allocated and freed by the megabyte. glibc raises its
    // threshold for mapping blocks of their own to the size of each such block freed,
    // after which freed frames stay in the heap, resident; a fixed threshold gives
    // every block of a megabyte or more back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The tracker's detections and the preview frames run their OpenCV loops on
    // their own threads; the worker pool stays asleep for them.
    pell::InstallOpenCvThreadPolicy();
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer OpenCV's uninstrumented worker pool makes each tracker
    // cycle so slow that a demo page never lies still for a whole burst count; its
    // work runs on the calling thread instead.
    cv::setNumThreads(0);
#endif
    const pell::ParsedCommandLine parsed =
        pell::ParseHeadlessCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (parsed.status != 0) {
        pell::ReportError(parsed.error);
        return parsed.status;
    }
    if (parsed.options.help) {
        std::cout << pell::HeadlessUsage(parsed.options.command);
        return 0;
    }
    pell::InstallInterruptHandlers();
    try {
        return Run(parsed.options);
    } catch (const std::exception& e) {
        pell::ReportError(e.what());
    } catch (...) {
        pell::ReportError("unexpected failure");
    }
    return 1;
}
