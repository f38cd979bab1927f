#pragma once
// The end of a run that collects pages: one multi-page document of the run's files,
// as the burst capture ends. A PDF merge removes its page JPEGs itself; after a
// TIFF merge the single files are removed here.

#include <string>
#include <vector>

namespace pell {

class IImageControl;

// The merged document's path; empty when it could not be written (the single files
// are then kept).
std::string MergeRunFiles(IImageControl& image, const std::string& type, const std::vector<std::string>& files);

}  // namespace pell

namespace pell {

// The end of a collecting run with exit status `status` so far: after a failure the
// pages taken go (a document missing pages is no result); else the merged document
// is written and its path printed. The run's exit status.
int EndCollectingRun(IImageControl& image, const std::string& type, const std::vector<std::string>& files,
                     int status);

}  // namespace pell
