#pragma once
// ITransFunction over the image-check library libZorImageCheck.so, loaded once from
// the program folder. Without the library (or one of its two entry points) nothing
// is signed and nothing verifies.

#include "capture/files/signing/TransFunction.h"

#include <memory>
#include <string>

namespace pell {

class CTransFunctionKestra : public ITransFunction {
public:
    static constexpr const char* LibraryName = "libZorImageCheck.so";

    // `programFolder` ends with "/".
    explicit CTransFunctionKestra(const std::string& programFolder);
    ~CTransFunctionKestra() override;
    CTransFunctionKestra(const CTransFunctionKestra&) = delete;
    CTransFunctionKestra& operator=(const CTransFunctionKestra&) = delete;

    bool CheckFile(const std::string& path) override;
    bool SignFile(const std::string& path) override;
    bool IsAvailable() override { return available_; }

private:
    using EntryPoint = int (*)(const char*);
    struct LibraryCloser {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, LibraryCloser> library_;
    EntryPoint check_ = nullptr;
    EntryPoint sign_ = nullptr;
    bool available_ = false;
};

}  // namespace pell
