// Prints how long the scanner backend takes from sane_start to the last byte of a
// page from the demo camera at 2592 × 1944, next to `pellcapdesk capture --count 1`
// of the same page (the whole program: start, camera, stream, still, processing and
// the PNG written). The backend is loaded and driven as SANE's dll backend drives it.
//
// Usage: sane_bench [runs]   (default 5; medians are printed)

#include "bench/support/MedianTiming.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Holds the backend's entry points after loading. dlsym returns untyped addresses, so each
// signature here must match the SANE function of that name; a mismatch would compile and fail only
// when called.
struct Entry {
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback);
    void (*exit)();
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*);
    void (*close)(SANE_Handle);
    const SANE_Option_Descriptor* (*descriptor)(SANE_Handle, SANE_Int);
    SANE_Status (*control)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*);
    SANE_Status (*parameters)(SANE_Handle, SANE_Parameters*);
    SANE_Status (*start)(SANE_Handle);
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*);
    void (*cancel)(SANE_Handle);
};

// Looks up one entry point by its prefixed name, so "init" becomes "sane_pellcapdesk_init". F is
// deduced from the member passed in, which gives the cast its type. Returns false when the symbol
// is absent.
template <typename F>
bool Bind(void* library, F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(library, (std::string("sane_pellcapdesk_") + name).c_str()));
    return f != nullptr;
}

// Finds an option's number by name, or -1 when the backend has no such option. The search starts
// at 1 because SANE reserves option 0 for the option count, and it ends at the first null
// descriptor.
int OptionIndex(const Entry& e, SANE_Handle h, const char* name)
{
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = e.descriptor(h, i);
        if (!d)
            return -1;
        // An option may have no name, so the pointer is tested before strcmp.
        if (d->name && std::strcmp(d->name, name) == 0)
            return i;
    }
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One page: sane_start to the last byte; false when the scan failed.
bool ScanPage(const Entry& e, SANE_Handle h, double& ms, SANE_Parameters& p)
{
    std::vector<SANE_Byte> buffer(1 << 16);
    const auto t0 = std::chrono::steady_clock::now();
    if (e.start(h) != SANE_STATUS_GOOD)
        return false;
    SANE_Int length = 0;
    SANE_Status s;
    // Each block overwrites the last, as only the time matters. The loop ends at any status but
    // GOOD; the return value below separates the normal end of the page, EOF, from an error.
    while ((s = e.read(h, buffer.data(), SANE_Int(buffer.size()), &length)) == SANE_STATUS_GOOD) {
    }
    // The clock stops before the calls below, so they don't count towards the page.
    ms = Ms(t0, std::chrono::steady_clock::now());
    // Once a scan has started, SANE reports the actual frame size instead of an estimate, so this
    // is asked after the start and before the cancel.
    e.parameters(h, &p);
    // SANE wants a cancel even after the last byte; it returns the handle to a state in which the
    // next page can be started.
    e.cancel(h);
    return s == SANE_STATUS_EOF;
}

}  // namespace

int main(int argc, char** argv)
{
    // Zero, a negative number or text that isn't a number gives one run, so the medians have at
    // least one value.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path bin = std::filesystem::path(PELL_INSTALL_DIR);
    setenv("PELLCAPDESK_DEMO_CAMERA", "1", 1);
    void* library = dlopen((bin / "sane/libsane-pellcapdesk.so.1").c_str(), RTLD_NOW | RTLD_LOCAL);
    Entry e{};
    // The chain stops at the first failure, so a null library is never searched and dlerror below
    // describes the step that failed.
    if (!library || !Bind(library, e.init, "init") || !Bind(library, e.exit, "exit") ||
        !Bind(library, e.open, "open") || !Bind(library, e.close, "close") ||
        !Bind(library, e.descriptor, "get_option_descriptor") || !Bind(library, e.control, "control_option") ||
        !Bind(library, e.parameters, "get_parameters") || !Bind(library, e.start, "start") ||
        !Bind(library, e.read, "read") || !Bind(library, e.cancel, "cancel")) {
        std::fprintf(stderr, "cannot load the backend: %s\n", dlerror());
        return 1;
    }
    SANE_Int version = 0;
    e.init(&version, nullptr);

    std::vector<double> first, next;
    SANE_Parameters page{};
    // Opening and closing the device within the loop gives every run a first page of its own, not
    // just the first run.
    for (int r = 0; r < runs; ++r) {
        SANE_Handle h = nullptr;
        if (e.open("0", &h) != SANE_STATUS_GOOD) {
            std::fprintf(stderr, "cannot open the demo camera\n");
            return 1;
        }
        // The same resolution and cropping are passed to the command line below, so that both
        // routes do comparable work.
        SANE_Word dpi = 200, crop = SANE_TRUE;
        e.control(h, OptionIndex(e, h, SANE_NAME_SCAN_RESOLUTION), SANE_ACTION_SET_VALUE, &dpi, nullptr);
        e.control(h, OptionIndex(e, h, "auto-crop"), SANE_ACTION_SET_VALUE, &crop, nullptr);
        double a = 0, b = 0;
        // The first page starts the camera's stream; the next one finds it running.
        if (!ScanPage(e, h, a, page) || !ScanPage(e, h, b, page)) {
            std::fprintf(stderr, "a scan failed\n");
            return 1;
        }
        first.push_back(a);
        next.push_back(b);
        e.close(h);
    }
    e.exit();

    const std::filesystem::path out = std::filesystem::temp_directory_path() / "pell-sane-bench";
    // The paths are in single quotes so that the shell keeps a folder name with spaces in one
    // piece.
    const std::string command = "PELLCAPDESK_DEMO_CAMERA=1 '" + (bin / "pellcapdesk").string() +
                                "' capture --count 1 --resolution 2592x1944 --dpi 200 --auto-crop on --type png "
                                "--color color --folder '" + out.string() + "' >/dev/null 2>&1";
    bool captured = true;
    // After one failed capture the && skips the remaining runs. Their near-zero times never reach
    // the report, because the check below returns first.
    const double capture = pell::bench::MedianMs(runs, [&] { captured = captured && std::system(command.c_str()) == 0; });
    std::filesystem::remove_all(out);
    if (!captured) {
        std::fprintf(stderr, "pellcapdesk capture failed\n");
        return 1;
    }

    // The page size shown is that of the last page scanned, since every scan writes to the same
    // variable.
    std::printf("demo camera 2592 x 1944, Color, 200 dpi, automatic crop; page %d x %d; medians of %d runs\n",
                page.pixels_per_line, page.lines, runs);
    std::printf("  sane_start to last byte, first page after sane_open: %8.1f ms\n", pell::bench::Median(first));
    std::printf("  sane_start to last byte, next page (stream running): %8.1f ms\n", pell::bench::Median(next));
    std::printf("  pellcapdesk capture --count 1 (whole program, PNG):  %8.1f ms\n", capture);
    return 0;
}
