// The exported entry points of libZorImageCheck.so. The path is used as the bytes
// the caller gives: on this system a file name is bytes in the locale's codeset.

#include "outside/imagecheck/ZorImageCheck.h"

#include "outside/imagecheck/ImageSigning.h"
#include "outside/imagecheck/KeyStore.h"

#define ZOR_EXPORT __attribute__((visibility("default")))

using pell::imagecheck::CKeyStore;

extern "C" ZOR_EXPORT int CheckFile(const char* path)
{
    if (!path || !*path)
        return ZOR_CHECK_UNREADABLE;
    try {
        return pell::imagecheck::CheckPictureFile(path, CKeyStore(CKeyStore::DefaultFolder()));
    } catch (...) {
        return ZOR_CHECK_UNREADABLE;
    }
}

extern "C" ZOR_EXPORT int AddLicesneToFile(const char* path)
{
    if (!path || !*path)
        return ZOR_SIGN_UNREADABLE;
    try {
        return pell::imagecheck::SignPictureFile(path, CKeyStore(CKeyStore::DefaultFolder()));
    } catch (...) {
        return ZOR_SIGN_UNREADABLE;
    }
}
