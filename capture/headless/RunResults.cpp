#include "capture/headless/RunResults.h"

#include "capture/headless/Commands.h"
#include "capture/image/IImageControl.h"
#include "capture/image/merge/MultiPageDocuments.h"
#include "capture/image/ocr/TextDocument.h"

#include <filesystem>
#include <iostream>

namespace pell {

MergedRun MergeRunFiles(IImageControl& image, const std::string& type, const std::vector<std::string>& files,
                        bool textDocument)
{
    MergedRun run;
    if (files.empty())
        return run;
    if (type == "pdf") {
        run.document = image.MergeToPdf(files);
        return run;
    }
    run.document = image.MergeToTiff(files);
    if (run.document.empty())
        return run;
    if (textDocument) {
        const std::string doc = TextDocumentPathFor(run.document);
        if (image.OcrToDocument(files, doc))
            run.textDocument = doc;
        else
            run.textFailed = true;
    }
    for (const std::string& f : files) {
        std::error_code ec;
        std::filesystem::remove(f, ec);
    }
    return run;
}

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

int CRunResults::Finish(IImageControl& image)
{
    if (!merge_)
        return status_;
    if (status_ != 0) {
        for (const std::string& f : written_) {
            std::error_code ec;
            std::filesystem::remove(CollectedPageJpeg(f), ec);
            std::filesystem::remove(f, ec);
        }
        return status_;
    }
    const MergedRun merged = MergeRunFiles(image, *merge_, written_, textDocument_);
    if (merged.document.empty()) {
        ReportError("cannot write the merged " + *merge_ + " document");
        return 1;
    }
    std::cout << merged.document << std::endl;
    if (!merged.textDocument.empty())
        std::cout << merged.textDocument << std::endl;
    if (merged.textFailed) {
        ReportError("cannot write the text document " + TextDocumentPathFor(merged.document));
        return 1;
    }
    return 0;
}

}  // namespace pell
