#pragma once
// A PDF file written front to back: objects go to the file as they are made, so a
// document of many pages never has to be held in memory. The cross-reference table
// and the trailer are written by Finish. The file is staged (see CStagedFile): an
// existing file at the path is replaced only by a finished document. Numbers are
// written with a dot as decimal sign whatever the locale.

#include "platform/fs/StagedFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pell {

// `value` with at most three decimals and no trailing zeros ("12", "8.504").
std::string PdfNumber(double value);

class CPdfFile {
public:
    // Starts a document for `path` and writes the header of a PDF of `version` ("1.4").
    bool Open(const std::string& path, std::string_view version);
    bool IsOpen() const { return file_.IsOpen(); }

    // A new object number; its object may be written later.
    int Reserve();
    // Writes object `number` (from Reserve) holding `body`, a dictionary or value.
    bool WriteObject(int number, std::string_view body);
    // Writes object `number` as a stream: `dictionary` is the inside of its
    // dictionary without /Length, which is added.
    bool WriteStream(int number, std::string_view dictionary, const uint8_t* data, size_t size);

    // Writes the cross-reference table and the trailer naming `root` and `info`, and
    // puts the file in place. False when anything written since Open failed; nothing
    // is left then.
    bool Finish(int root, int info);
    // Drops the document; the path stays as it was.
    void Abandon();
    // The errno value of the write that failed, 0 when none did.
    int Error() const { return file_.Error(); }

private:
    bool Write(const void* data, size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    bool Flush();
    bool BeginObject(int number);

    CStagedFile file_;
    std::vector<uint8_t> buffer_;
    uint64_t offset_ = 0;
    std::vector<uint64_t> offsets_;  // by object number - 1; 0 while not written
    bool failed_ = false;
};

}  // namespace pell
