/*
 * Gathers the outcomes of a run's captures and settles what is printed, what stays on disk and the
 * exit status. Without a merge, Add prints each path at once and Fail reports at once, so Finish
 * only returns the status. With a merge, both are held back until Finish, which keeps, removes or
 * merges the pages; it therefore has to come after the last Add, Fail or CameraLost.
 */
#include "capture/headless/RunResults.h"

#include "capture/burst/CollectedPages.h"
#include "capture/headless/Commands.h"
#include "capture/image/IImageControl.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/pdf/OnePagePdf.h"

#include <filesystem>
#include <iostream>

namespace pell {

bool CRunResults::Add(const ShotResult& shot, const std::string& subject)
{
    if (!shot.written)
        return Fail(subject.empty() ? shot.error : subject + ": " + shot.error);
    // The order of the calls is the order in which the merge receives the pages.
    written_.push_back(shot.path);
    if (!merge_)
        std::cout << shot.path << std::endl;
    return true;
}

bool CRunResults::Fail(const std::string& error)
{
    status_ = 1;
    if (!merge_) {
        ReportError(error);
        return true;
    }
    // A collecting run stops here; Finish reports the failure with what it removed.
    failures_.push_back(error);
    return false;
}

void CRunResults::CameraLost()
{
    ReportError("the camera was disconnected");
    status_ = 1;
    // Finish tests this before the status; otherwise the status of 1 set here would lead it to
    // delete the pages.
    keepPages_ = true;
}

// Needs a collecting run, since merge_ is dereferenced; Finish returns early for the others.
std::vector<std::string> CRunResults::KeptPageFiles() const
{
    std::vector<std::string> kept;
    for (const std::string& f : written_) {
        const std::string page = *merge_ == "pdf" ? PageJpegOf(f) : f;
        // With an error code the check does not throw; a file that cannot be examined counts as
        // absent.
        std::error_code ec;
        if (std::filesystem::exists(page, ec))
            kept.push_back(page);
    }
    return kept;
}

void CRunResults::ListKeptPages() const
{
    for (const std::string& page : KeptPageFiles())
        std::cout << page << "\n";
    std::cout.flush();
}

int CRunResults::Finish(IImageControl& image)
{
    if (!merge_)
        return status_;
    if (keepPages_) {
        ListKeptPages();
        return status_;
    }
    if (status_ != 0) {
        int removed = 0;
        for (const std::string& f : written_) {
            std::error_code ec;
            removed += std::filesystem::remove(PageJpegOf(f), ec) ? 1 : 0;
            // Where the two paths differ, one entry can count twice: two such pages with all files
            // present give 4.
            if (PageJpegOf(f) != f)
                removed += std::filesystem::remove(f, ec) ? 1 : 0;
        }
        for (size_t i = 0; i < failures_.size(); ++i) {
            // Only the last failure carries the removal count, so it is told once.
            const bool last = i + 1 == failures_.size();
            ReportError(last && removed > 0 ? failures_[i] + "; no " + *merge_ + " document was made and the " +
                                                  std::to_string(removed) + " page files written were removed"
                                            : failures_[i]);
        }
        return status_;
    }
    const CollectedPagesResult merged = MergeCollectedPages(image, *merge_, written_, textDocument_);
    if (merged.merged.empty()) {
        // The pages stay (a page taken from the camera cannot be taken again) and are
        // listed as this run's results.
        ReportError("cannot write the merged " + *merge_ + " document" +
                    (merged.cause.empty() ? std::string() : ": " + merged.cause) + "; the " +
                    std::to_string(KeptPageFiles().size()) + " page files are kept and listed on standard output");
        ListKeptPages();
        return 1;
    }
    std::cout << merged.merged << std::endl;
    if (!merged.document.empty())
        std::cout << merged.document << std::endl;
    // The merged TIFF stays and its path is already printed, yet the run ends with 1.
    if (textDocument_ && *merge_ == "tif" && merged.document.empty()) {
        ReportError("cannot write the text document " + RecognisedDocumentPath(merged.merged));
        return 1;
    }
    return 0;
}

}  // namespace pell
