#pragma once
// The end of a run that collected pages (burst capture, a merging command-line run):
// the pages become one multi-page document of the current file type. A TIFF merge
// leaves the single files, which are removed here once the merged file is complete;
// a PDF merge removes its page JPEGs itself. When the merge fails every single file
// stays, so a stopped run never loses a page.

#include <string>
#include <vector>

namespace pell {

class IImageControl;

struct CollectedPagesResult {
    std::string merged;        // the multi-page document; empty when none was written
    bool mergeFailed = false;  // a merge was due but wrote nothing: the single files stay
    std::string cause;         // why it wrote nothing ("No space left on device"), when the system said
    std::string document;      // the recognised text document, when asked for and written
};

// Merges `files` as `fileType` asks ("tif" or "pdf"; any other type merges nothing).
// With `recognise`, a TIFF's pages are also handed to the image control's text
// recognition (OcrToDocument) for a document beside it named like it with ".doc".
CollectedPagesResult MergeCollectedPages(IImageControl& image, const std::string& fileType,
                                         const std::vector<std::string>& files, bool recognise = false);

// The recognised document beside a merged file: the file name cut before its first
// "." with ".doc" appended, in the same folder.
std::string RecognisedDocumentPath(const std::string& merged);

}  // namespace pell
