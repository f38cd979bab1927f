/*
 * Ends a run that collected pages: EndCollectingRun deletes them if the run failed, otherwise has
 * MergeRunFiles join them and prints the document's path. An empty path means failure and becomes
 * status 1.
 */
#include "capture/headless/RunMerge.h"

#include "capture/image/IImageControl.h"
#include "capture/image/merge/MultiPageDocuments.h"

#include "capture/headless/Commands.h"

#include <filesystem>
#include <iostream>

namespace pell {

std::string MergeRunFiles(IImageControl& image, const std::string& type, const std::vector<std::string>& files)
{
    if (files.empty())
        return {};
    if (type == "pdf")
        return image.MergeToPdf(files);
    const std::string merged = image.MergeToTiff(files);
    // The TIFF pages go only once the merge has produced a path, so a failed merge doesn't lose
    // them.
    if (!merged.empty())
        for (const std::string& f : files) {
            std::error_code ec;
            std::filesystem::remove(f, ec);
        }
    return merged;
}

int EndCollectingRun(IImageControl& image, const std::string& type, const std::vector<std::string>& files,
                     int status)
{
    if (status != 0) {
        for (const std::string& f : files) {
            // With an error_code, remove doesn't throw on a file error, so the loop reaches the
            // remaining pages.
            std::error_code ec;
            std::filesystem::remove(CollectedPageJpeg(f), ec);
            std::filesystem::remove(f, ec);
        }
        return status;
    }
    const std::string merged = MergeRunFiles(image, type, files);
    if (merged.empty()) {
        ReportError("cannot write the merged " + type + " document");
        return 1;
    }
    std::cout << merged << std::endl;
    return 0;
}

}  // namespace pell
