#include "capture/files/signing/TransFunctionKestra.h"

#include "platform/text/LocaleText.h"

#include <dlfcn.h>

#include <vector>

namespace pell {

namespace {

// The library's results that the program relies on.
constexpr int kCheckIntact = 4;
constexpr int kSignDone = 0;

// The path in the locale's codeset, in a zero-filled buffer one byte longer than
// the text, as the library expects.
std::vector<char> LibraryPath(const std::string& path)
{
    const std::string converted = Utf8ToLocale(path);
    std::vector<char> buffer(converted.size() + 1, '\0');
    std::copy(converted.begin(), converted.end(), buffer.begin());
    return buffer;
}

}  // namespace

void CTransFunctionKestra::LibraryCloser::operator()(void* handle) const
{
    dlclose(handle);
}

CTransFunctionKestra::CTransFunctionKestra(const std::string& programFolder)
    : library_(dlopen((programFolder + LibraryName).c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!library_)
        return;
    sign_ = reinterpret_cast<EntryPoint>(dlsym(library_.get(), "AddLicesneToFile"));
    check_ = reinterpret_cast<EntryPoint>(dlsym(library_.get(), "CheckFile"));
    available_ = sign_ && check_;
    // A library missing either entry point is not used at all.
    if (!available_)
        sign_ = check_ = nullptr;
}

CTransFunctionKestra::~CTransFunctionKestra() = default;

bool CTransFunctionKestra::CheckFile(const std::string& path)
{
    if (!check_)
        return false;
    return check_(LibraryPath(path).data()) == kCheckIntact;
}

bool CTransFunctionKestra::SignFile(const std::string& path)
{
    if (!sign_)
        return false;
    return sign_(LibraryPath(path).data()) == kSignDone;
}

}  // namespace pell
