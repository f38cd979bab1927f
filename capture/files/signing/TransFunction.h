#pragma once
// The file-signing object shared by the main window (signing on save, the status
// pane), the file list (the security mark), the advanced settings page (file
// verification) and the command line's sign and verify commands. Paths are UTF-8
// texts as the program keeps them.

#include <string>

namespace pell {

class ITransFunction {
public:
    virtual ~ITransFunction() = default;
    // True when the file carries a valid signature by a trusted key.
    virtual bool CheckFile(const std::string& path) = 0;
    // True when the signature was added (a signature already there is replaced).
    virtual bool SignFile(const std::string& path) = 0;
    // True when the image-check library and both of its entry points were found.
    virtual bool IsAvailable() = 0;
};

}  // namespace pell
