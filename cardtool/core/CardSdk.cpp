/*
 * Binds the recognition library at run time and forwards calls through the two function pointers
 * found in it. If either is absent, calls return 0, which callers see as failure.
 */
#include "cardtool/core/CardSdk.h"

#include <dlfcn.h>

namespace pell::cardtool {

CUnisSdk::CUnisSdk(const std::filesystem::path& library)
{
    // RTLD_NOW makes unresolved functions fail here rather than in a later call.
    handle_ = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return;
    init_ = reinterpret_cast<InitSDKFn>(::dlsym(handle_, "InitSDK"));
    recognise_ = reinterpret_cast<RecogniseAllFn>(::dlsym(handle_, "RecogniseAll"));
}

CUnisSdk::~CUnisSdk()
{
    if (handle_)
        ::dlclose(handle_);
}

int CUnisSdk::InitSDK()
{
    return IsLoaded() ? init_(nullptr, 0) : 0;
}

int CUnisSdk::RecogniseAll(const std::string& picture, char* record, const std::string& portrait)
{
    return IsLoaded() ? recognise_(picture.c_str(), cardsdk::kRecogniseFromFile, record, portrait.c_str()) : 0;
}

std::filesystem::path CUnisSdk::LibraryPath(const std::filesystem::path& toolFolder)
{
    return toolFolder / "dll" / "libUnisDll32.so";
}

}  // namespace pell::cardtool
