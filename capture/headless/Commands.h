#pragma once
// The subcommands of the headless program. Each writes its results to standard
// output (one path or text per line) and its errors to standard error (one line
// each) and returns the exit status: 0 done, 1 the work failed.

#include "capture/headless/HeadlessOptions.h"

namespace pell {

class CCaptureSession;
using CHeadlessSession = CCaptureSession;

int RunDevices(const HeadlessOptions& options, CHeadlessSession& session);
int RunCapture(const HeadlessOptions& options, CHeadlessSession& session);
int RunProcess(const HeadlessOptions& options, CHeadlessSession& session);
int RunMergePdf(const HeadlessOptions& options);
int RunMergeTiff(const HeadlessOptions& options);
int RunBarcodes(const HeadlessOptions& options);
int RunOrientation(const HeadlessOptions& options);
int RunOcr(const HeadlessOptions& options);
// Over the image-check library in `programFolder` (ending with "/").
int RunSign(const HeadlessOptions& options, const std::string& programFolder);
int RunVerify(const HeadlessOptions& options, const std::string& programFolder);

// One error line on standard error, prefixed with the program's name.
void ReportError(const std::string& text);
// "cannot read picture FILE" with the reason the last failed decode of this thread
// gave (see LastPictureProblem).
std::string PictureReadFailure(const std::string& file);

}  // namespace pell
