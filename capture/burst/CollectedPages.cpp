#include "capture/burst/CollectedPages.h"

#include "capture/image/IImageControl.h"
#include "platform/fs/StagedFile.h"

#include <cerrno>
#include <filesystem>

namespace pell {

std::string RecognisedDocumentPath(const std::string& merged)
{
    // Only the file name is cut: a folder may hold dots of its own.
    const std::filesystem::path path(merged);
    std::string name = path.filename().string();
    // The cut is at the first dot: "/a.b/scan.1.tif" becomes "/a.b/scan.doc". A name without a dot
    // just gains the ending.
    name = name.substr(0, name.find('.')) + ".doc";
    return (path.parent_path() / name).string();
}

CollectedPagesResult MergeCollectedPages(IImageControl& image, const std::string& fileType,
                                         const std::vector<std::string>& files, bool recognise)
{
    CollectedPagesResult result;
    if (files.empty() || (fileType != "tif" && fileType != "pdf"))
        return result;
    errno = 0;
    if (fileType == "pdf") {
        result.merged = image.MergeToPdf(files);
    } else {
        result.merged = image.MergeToTiff(files);
        if (!result.merged.empty()) {
            if (recognise && image.OcrToDocument(files, RecognisedDocumentPath(result.merged)))
                result.document = RecognisedDocumentPath(result.merged);
            for (const std::string& f : files) {
                std::error_code ec;
                std::filesystem::remove(f, ec);
            }
        }
    }
    result.mergeFailed = result.merged.empty();
    if (result.mergeFailed && errno != 0)
        result.cause = ErrorText(errno);
    return result;
}

}  // namespace pell
