#pragma once
// The card-recognition SDK as the tool calls it, and its binding to the shared
// library loaded at run time (dll/libUnisDll32.so beside the tool).

#include "outside/cardsdk/UnisDll32.h"

#include <filesystem>
#include <string>

namespace pell::cardtool {

class ICardSdk {
public:
    virtual ~ICardSdk() = default;
    // 1 when the SDK is ready.
    virtual int InitSDK() = 0;
    // 1 on success; fills `record` (kRecordBytes) and writes the portrait BMP.
    virtual int RecogniseAll(const std::string& picture, char* record, const std::string& portrait) = 0;
};

// Loads the library and looks up InitSDK and RecogniseAll by name; a missing library
// or entry point makes every call fail. The library is unloaded on destruction.
class CUnisSdk : public ICardSdk {
public:
    explicit CUnisSdk(const std::filesystem::path& library);
    ~CUnisSdk() override;
    CUnisSdk(const CUnisSdk&) = delete;
    CUnisSdk& operator=(const CUnisSdk&) = delete;

    bool IsLoaded() const { return init_ && recognise_; }
    int InitSDK() override;
    int RecogniseAll(const std::string& picture, char* record, const std::string& portrait) override;

    // The library's place in an installation: <tool folder>/dll/libUnisDll32.so.
    static std::filesystem::path LibraryPath(const std::filesystem::path& toolFolder);

private:
    void* handle_ = nullptr;
    InitSDKFn init_ = nullptr;
    RecogniseAllFn recognise_ = nullptr;
};

}  // namespace pell::cardtool
