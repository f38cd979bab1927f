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


#include <string>
#include <vector>

namespace pell {
namespace {

// The bytes of a picture file and the pages they hold; an error text when the file
// cannot be read or holds no picture.
std::string ReadPages(const std::string& file, std::vector<uint8_t>& bytes, int& pages)
{
    if (const std::string problem = ReadableFileProblem(file); !problem.empty())
        return "cannot read " + file + ": " + problem;
    pages = ReadPictureFile(file, bytes) ? CountPicturePages(bytes.data(), bytes.size()) : 0;
    return pages > 0 ? std::string() : "cannot read picture " + file;
}

// Decodes one page as a frame the image control takes (1 or 24 bits per pixel); the
// error text when it cannot.
std::string LoadFrame(const std::vector<uint8_t>& bytes, int page, const std::string& subject, CPicture& picture)
{
    if (!picture.DecodePage(bytes.data(), bytes.size(), page))
        return PictureReadFailure(subject);
    if (picture.GetBpp() == 24 || picture.GetBpp() == 1 || picture.IncreaseBpp(24))
        return {};
    return "cannot read picture " + subject;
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
    // Every page of a multi-page TIFF is a frame of its own, in order.
    bool stopped = false;
    for (const std::string& file : options.files) {
        if (stopped || Interrupted())
            break;
        std::vector<uint8_t> bytes;
        int pages = 0;
        if (const std::string error = ReadPages(file, bytes, pages); !error.empty()) {
            stopped = !results.Fail(error);
            continue;
        }
        for (int page = 0; page < pages && !stopped && !Interrupted(); ++page) {
            const std::string subject =
                pages == 1 ? file : file + " (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")";
            {
                // The decoded page goes as soon as the image control has its copy.
                CPicture picture;
                if (const std::string error = LoadFrame(bytes, page, subject, picture); !error.empty()) {
                    stopped = !results.Fail(error);
                    continue;
                }
                if (context.AdjustSkew)
                    DetectDocument(image, picture);
                image.SetImage(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), picture.GetBpp(), 0);
            }
            stopped = !results.Add(run.CaptureWorkingImage(), subject);
        }
    }
    context.PdfCollect = 0;
    if (Interrupted())
        results.Fail("interrupted");
    return results.Finish(image);
}

}  // namespace pell
