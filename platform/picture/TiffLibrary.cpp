// libtiff, opened at the first TIFF file a program reads or writes. The library and
// the seven codec libraries it needs would otherwise be loaded and relocated at every
// start of every program, though most runs never touch a TIFF file. Each function the
// programs call is defined here with libtiff's own declaration and passes its call on to
// the library's function of the same name; the variadic field functions pass theirs to
// the va_list forms, as libtiff's own do.
//
// A program that links libtiff itself (the tests read what we write) gets these
// definitions too: they find the already loaded library's functions by its handle.

#include "platform/fs/ModuleSymbol.h"

#include <tiffio.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void* Library()
{
    static void* const library = dlopen(PELL_TIFF_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return library;
}

// The library's function `name`. Without it no TIFF work can go on: the program stops
// with a message that names the library, as the loader would have at its start.
template <typename Function>
Function Real(const char* name)
{
    void* const library = Library();
    Function function = nullptr;
    if (!library || !pell::BindSymbol(library, name, function)) {
        if (library)
            std::fprintf(stderr, "%s lacks %s\n", PELL_TIFF_LIBRARY, name);
        else
            std::fprintf(stderr, "%s cannot be loaded\n", PELL_TIFF_LIBRARY);
        std::abort();
    }
    return function;
}

}  // namespace

// The library's function of the same name, looked up once.
#define PELL_TIFF(name)                                                                 \
    [] {                                                                                \
        static const auto function = Real<decltype(&name)>(#name);                      \
        return function;                                                                \
    }()

extern "C" {

TIFF* TIFFClientOpen(const char* name, const char* mode, thandle_t handle, TIFFReadWriteProc read,
                     TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
                     TIFFMapFileProc map, TIFFUnmapFileProc unmap)
{
    return PELL_TIFF(TIFFClientOpen)(name, mode, handle, read, write, seek, close, size, map, unmap);
}

TIFF* TIFFClientOpenExt(const char* name, const char* mode, thandle_t handle, TIFFReadWriteProc read,
                        TIFFReadWriteProc write, TIFFSeekProc seek, TIFFCloseProc close, TIFFSizeProc size,
                        TIFFMapFileProc map, TIFFUnmapFileProc unmap, TIFFOpenOptions* options)
{
    return PELL_TIFF(TIFFClientOpenExt)(name, mode, handle, read, write, seek, close, size, map, unmap, options);
}

TIFF* TIFFFdOpenExt(int fd, const char* name, const char* mode, TIFFOpenOptions* options)
{
    return PELL_TIFF(TIFFFdOpenExt)(fd, name, mode, options);
}

void TIFFClose(TIFF* tif)
{
    PELL_TIFF(TIFFClose)(tif);
}

int TIFFFlush(TIFF* tif)
{
    return PELL_TIFF(TIFFFlush)(tif);
}

TIFFOpenOptions* TIFFOpenOptionsAlloc(void)
{
    return PELL_TIFF(TIFFOpenOptionsAlloc)();
}

void TIFFOpenOptionsFree(TIFFOpenOptions* options)
{
    PELL_TIFF(TIFFOpenOptionsFree)(options);
}

void TIFFOpenOptionsSetErrorHandlerExtR(TIFFOpenOptions* options, TIFFErrorHandlerExtR handler, void* data)
{
    PELL_TIFF(TIFFOpenOptionsSetErrorHandlerExtR)(options, handler, data);
}

void TIFFOpenOptionsSetWarningHandlerExtR(TIFFOpenOptions* options, TIFFErrorHandlerExtR handler, void* data)
{
    PELL_TIFF(TIFFOpenOptionsSetWarningHandlerExtR)(options, handler, data);
}

int TIFFGetField(TIFF* tif, uint32_t tag, ...)
{
    va_list ap;
    va_start(ap, tag);
    const int status = PELL_TIFF(TIFFVGetField)(tif, tag, ap);
    va_end(ap);
    return status;
}

int TIFFGetFieldDefaulted(TIFF* tif, uint32_t tag, ...)
{
    va_list ap;
    va_start(ap, tag);
    const int status = PELL_TIFF(TIFFVGetFieldDefaulted)(tif, tag, ap);
    va_end(ap);
    return status;
}

int TIFFSetField(TIFF* tif, uint32_t tag, ...)
{
    va_list ap;
    va_start(ap, tag);
    const int status = PELL_TIFF(TIFFVSetField)(tif, tag, ap);
    va_end(ap);
    return status;
}

int TIFFIsTiled(TIFF* tif)
{
    return PELL_TIFF(TIFFIsTiled)(tif);
}

tdir_t TIFFNumberOfDirectories(TIFF* tif)
{
    return PELL_TIFF(TIFFNumberOfDirectories)(tif);
}

int TIFFSetDirectory(TIFF* tif, tdir_t directory)
{
    return PELL_TIFF(TIFFSetDirectory)(tif, directory);
}

int TIFFWriteDirectory(TIFF* tif)
{
    return PELL_TIFF(TIFFWriteDirectory)(tif);
}

uint32_t TIFFNumberOfStrips(TIFF* tif)
{
    return PELL_TIFF(TIFFNumberOfStrips)(tif);
}

uint32_t TIFFNumberOfTiles(TIFF* tif)
{
    return PELL_TIFF(TIFFNumberOfTiles)(tif);
}

uint32_t TIFFDefaultStripSize(TIFF* tif, uint32_t request)
{
    return PELL_TIFF(TIFFDefaultStripSize)(tif, request);
}

tmsize_t TIFFScanlineSize(TIFF* tif)
{
    return PELL_TIFF(TIFFScanlineSize)(tif);
}

int TIFFReadScanline(TIFF* tif, void* buffer, uint32_t row, uint16_t sample)
{
    return PELL_TIFF(TIFFReadScanline)(tif, buffer, row, sample);
}

int TIFFWriteScanline(TIFF* tif, void* buffer, uint32_t row, uint16_t sample)
{
    return PELL_TIFF(TIFFWriteScanline)(tif, buffer, row, sample);
}

tmsize_t TIFFReadRawStrip(TIFF* tif, uint32_t strip, void* buffer, tmsize_t size)
{
    return PELL_TIFF(TIFFReadRawStrip)(tif, strip, buffer, size);
}

int TIFFReadRGBAImageOriented(TIFF* tif, uint32_t width, uint32_t height, uint32_t* raster, int orientation,
                              int stopOnError)
{
    return PELL_TIFF(TIFFReadRGBAImageOriented)(tif, width, height, raster, orientation, stopOnError);
}

}  // extern "C"
