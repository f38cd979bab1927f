#pragma once
// The files of one capture or process run and how it ends. Without a merge every
// written file is printed as it comes; a run that collects pages ends with one
// multi-page document, as the burst capture ends: a PDF merge removes its page JPEGs
// itself, after a TIFF merge the single files are removed here. A collecting run that
// failed leaves nothing behind (a document missing pages is no result) and says what
// it removed; a merge that failed keeps the page files and lists them, and so does a
// run whose camera went away (its pages cannot be taken again as they lay).

#include "capture/headless/CaptureRun.h"

#include <optional>
#include <string>
#include <vector>

namespace pell {

class IImageControl;

class CRunResults {
public:
    // `merge`: "pdf" or "tif" for a collecting run. `textDocument`: a merged TIFF gets
    // the text document of its pages beside it (recognition switched on).
    explicit CRunResults(std::optional<std::string> merge, bool textDocument = false)
        : merge_(std::move(merge)), textDocument_(textDocument)
    {
    }

    // One capture's outcome; errors are reported with `subject` before them.
    // false when the run must stop (a failure while collecting).
    bool Add(const ShotResult& shot, const std::string& subject = {});
    // A failure before any capture of an item; false when the run must stop. A
    // collecting run reports its failures when it finishes.
    bool Fail(const std::string& error);
    // The camera went away: the run ends failed, and the pages written before are
    // kept and listed (also those a collecting run would have merged).
    void CameraLost();
    // The run's end: the merge of a collecting run. The exit status.
    int Finish(IImageControl& image);

private:
    // The page files of a collecting run that are there (for a PDF the JPEGs its
    // pages are made of), and their listing on standard output.
    std::vector<std::string> KeptPageFiles() const;
    void ListKeptPages() const;

    std::optional<std::string> merge_;
    bool textDocument_ = false;
    std::vector<std::string> written_;
    std::vector<std::string> failures_;  // of a collecting run, reported by Finish
    int status_ = 0;
    bool keepPages_ = false;
};

}  // namespace pell
