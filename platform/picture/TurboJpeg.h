#pragma once
// TurboJPEG handles and the buffers it allocates, owned: each is released exactly once
// on every path out of the code that made it.

#include <turbojpeg.h>

#include <memory>

namespace pell {

struct TurboJpegHandleRelease {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpegHandle = std::unique_ptr<void, TurboJpegHandleRelease>;

struct TurboJpegBufferRelease {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboJpegBuffer = std::unique_ptr<unsigned char, TurboJpegBufferRelease>;

// Null when TurboJPEG cannot make one.
inline TurboJpegHandle NewJpegDecompressor() { return TurboJpegHandle(tjInitDecompress()); }
inline TurboJpegHandle NewJpegCompressor() { return TurboJpegHandle(tjInitCompress()); }

}  // namespace pell
