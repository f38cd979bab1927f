// sign and verify: the capture program's file signing over the same image-check
// library, one file after another.

#include "capture/files/signing/TransFunctionKestra.h"
#include "capture/headless/Commands.h"

#include <iostream>

namespace pell {

namespace {

// Asked before the first file is touched, so a missing library gives one error for the run instead
// of one per file.
bool LibraryAvailable(CTransFunctionKestra& signing, const std::string& programFolder)
{
    if (signing.IsAvailable())
        return true;
    ReportError(std::string("the image-check library ") + CTransFunctionKestra::LibraryName + " is missing in " +
                programFolder);
    return false;
}

}  // namespace

int RunSign(const HeadlessOptions& options, const std::string& programFolder)
{
    CTransFunctionKestra signing(programFolder);
    if (!LibraryAvailable(signing, programFolder))
        return 1;
    int status = 0;
    // A file that cannot be signed sets the status to 1 and the loop goes on: if the second of
    // three files fails, the first and third are still signed and printed, and the run ends with
    // 1.
    for (const std::string& file : options.files) {
        if (signing.SignFile(file)) {
            std::cout << file << "\n";
        } else {
            ReportError("cannot sign " + file + " (not a BMP, JPEG, TIFF, PNG or GIF file that can be rewritten)");
            status = 1;
        }
    }
    std::cout.flush();
    return status;
}

int RunVerify(const HeadlessOptions& options, const std::string& programFolder)
{
    CTransFunctionKestra signing(programFolder);
    if (!LibraryAvailable(signing, programFolder))
        return 1;
    int status = 0;
    // Each file gets one line, its path and the result separated by a tab. Status 1 means at least
    // one file was not verified; an empty list ends with 0.
    for (const std::string& file : options.files) {
        const bool verified = signing.CheckFile(file);
        std::cout << file << "\t" << (verified ? "verified" : "not verified") << "\n";
        if (!verified)
            status = 1;
    }
    std::cout.flush();
    return status;
}

}  // namespace pell
