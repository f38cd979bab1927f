#include "capture/headless/RunResults.h"

#include "capture/burst/CollectedPages.h"
#include "capture/headless/Commands.h"
#include "capture/image/IImageControl.h"
#include "capture/image/merge/MultiPageDocuments.h"

#include <filesystem>
#include <iostream>

namespace pell {

bool CRunResults::Add(const ShotResult& shot, const std::string& subject)
{
    if (!shot.written)
        return Fail(subject.empty() ? shot.error : subject + ": " + shot.error);
    written_.push_back(shot.path);
    if (!merge_)
        std::cout << shot.path << std::endl;
    return true;
}

bool CRunResults::Fail(const std::string& error)
{
    ReportError(error);
    status_ = 1;
    return !merge_;
}

void CRunResults::CameraLost()
{
    ReportError("the camera was disconnected");
    status_ = 1;
    keepPages_ = true;
}

int CRunResults::Finish(IImageControl& image)
{
    if (!merge_)
        return status_;
    if (keepPages_) {
        for (const std::string& f : written_)
            std::cout << f << std::endl;
        return status_;
    }
    if (status_ != 0) {
        for (const std::string& f : written_) {
            std::error_code ec;
            std::filesystem::remove(CollectedPageJpeg(f), ec);
            std::filesystem::remove(f, ec);
        }
        return status_;
    }
    const CollectedPagesResult merged = MergeCollectedPages(image, *merge_, written_, textDocument_);
    if (merged.merged.empty()) {
        ReportError("cannot write the merged " + *merge_ + " document");
        return 1;
    }
    std::cout << merged.merged << std::endl;
    if (!merged.document.empty())
        std::cout << merged.document << std::endl;
    if (textDocument_ && *merge_ == "tif" && merged.document.empty()) {
        ReportError("cannot write the text document " + RecognisedDocumentPath(merged.merged));
        return 1;
    }
    return 0;
}

}  // namespace pell
