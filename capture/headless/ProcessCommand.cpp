// process: picture files through the capture chain, each as a camera frame.

#include "capture/app/AppContext.h"
#include "capture/headless/CaptureRun.h"
#include "capture/headless/CaptureSettings.h"
#include "capture/headless/Commands.h"
#include "capture/headless/HeadlessSession.h"
#include "capture/headless/Interruption.h"
#include "capture/headless/RunResults.h"
#include "platform/fs/PathProblems.h"
#include "platform/picture/Picture.h"


namespace pell {
namespace {

// Loads a picture as a frame the image control takes (1 or 24 bits per pixel); the
// error text when it cannot.
std::string LoadFrame(const std::string& file, CPicture& picture)
{
    if (const std::string problem = ReadableFileProblem(file); !problem.empty())
        return "cannot read " + file + ": " + problem;
    if (!picture.Load(file))
        return PictureReadFailure(file);
    if (picture.GetBpp() == 24 || picture.GetBpp() == 1 || picture.IncreaseBpp(24))
        return {};
    return "cannot read picture " + file;
}

// What the tracker does for a camera frame: a detection on the picture itself,
// which then allows (or prevents) the automatic crop of this capture.
void DetectDocument(IImageControl& image, const CPicture& picture)
{
    // The detector takes 24-bit frames; only a 1-bit picture needs a copy for it.
    CPicture colour;
    if (picture.GetBpp() != 24) {
        colour = picture;
        if (!colour.IncreaseBpp(24))
            return;
    }
    const CPicture& frame = picture.GetBpp() == 24 ? picture : colour;
    ImagePoint points[4 * kMaxDocumentBoxes];
    float angles[kMaxDocumentBoxes];
    int count = 0;
    const int found = image.DetectDocuments(frame.GetBits(), frame.GetWidth(), frame.GetHeight(), IntRect{},
                                            points, angles, &count);
    image.SetDocumentStable(found && count > 0 ? 1 : 0);
}

}  // namespace

int RunProcess(const HeadlessOptions& options, CHeadlessSession& session)
{
    CAppContext& context = session.Context();
    IImageControl& image = session.Image();
    const AppliedSettings applied = ApplyCaptureOptions(options, context, session.Texts(), image);
    if (!applied.error.empty()) {
        ReportError(applied.error);
        return 1;
    }
    context.PdfCollect = options.merge ? 1 : 0;
    CCaptureRun run(context, nullptr, image, applied.overrides);

    CRunResults results(options.merge, options.ocr.has_value());
    for (const std::string& file : options.files) {
        if (Interrupted())
            break;
        {
            // The loaded picture goes as soon as the image control has its copy.
            CPicture picture;
            if (const std::string error = LoadFrame(file, picture); !error.empty()) {
                if (!results.Fail(error))
                    break;
                continue;
            }
            if (context.AdjustSkew)
                DetectDocument(image, picture);
            image.SetImage(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), picture.GetBpp(), 0);
        }
        if (!results.Add(run.CaptureWorkingImage(), file))
            break;
    }
    context.PdfCollect = 0;
    if (Interrupted())
        results.Fail("interrupted");
    return results.Finish(image);
}

}  // namespace pell
