// The SANE 1.0 entry points of libsane-pellcapdesk. Each one catches everything:
// no exception leaves the library. The dll meta backend looks the functions up as
// sane_pellcapdesk_<name>; the plain sane_<name> aliases let a front end load the
// library on its own.

#include "capture/sane/SaneBackend.h"
#include "platform/fs/ModulePath.h"

#include <sane/sane.h>

#include <filesystem>
#include <memory>
#include <new>

namespace {

constexpr SANE_Int kBuild = 1;

// Null until init has run and again after exit; the entry points that need a backend test this
// pointer. Being a function static, it is constructed on first use.
std::unique_ptr<pell::CSaneBackend>& Backend()
{
    static std::unique_ptr<pell::CSaneBackend> backend;
    return backend;
}

// The installation the library belongs to: the folder above its own folder
// (bin/sane/libsane-pellcapdesk.so.1 → bin/), following a symbolic link that
// registered it in SANE's folder.
std::string ProgramFolder()
{
    // The function's own address identifies the shared library; asking for the running program
    // would give the front end's path instead.
    std::filesystem::path module = pell::ModulePathOfAddress(reinterpret_cast<const void*>(&ProgramFolder));
    std::error_code ec;
    // If the path cannot be resolved, the error code keeps this from throwing and the unresolved
    // path is used.
    const std::filesystem::path real = std::filesystem::canonical(module, ec);
    if (!ec)
        module = real;
    return module.parent_path().parent_path().string() + "/";
}

// Runs the body of an entry point and turns an exception into a status. bad_alloc must be caught
// before the general handler, or memory shortage would be reported as an I/O error. The bodies may
// capture by reference because they run before this returns.
template <typename F>
SANE_Status Guarded(F&& f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return SANE_STATUS_NO_MEM;
    } catch (...) {
        return SANE_STATUS_IO_ERROR;
    }
}

// Gives null both before init and for an unknown handle, which the callers report as an invalid
// argument or a null descriptor. The backend's lock is released on return, so the scanner must not
// be closed while a caller still uses it.
pell::CSaneScanner* ScannerOf(SANE_Handle handle)
{
    return Backend() ? Backend()->Scanner(handle) : nullptr;
}

}  // namespace

extern "C" {

// A repeated init keeps the existing backend with its open handles. The version is optional, and
// the authorisation callback is ignored.
__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_init(SANE_Int* version_code,
                                                                          SANE_Auth_Callback)
{
    return Guarded([&] {
        if (version_code)
            *version_code = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, kBuild);
        if (!Backend())
            Backend() = std::make_unique<pell::CSaneBackend>(ProgramFolder());
        return SANE_STATUS_GOOD;
    });
}

// Destroys the backend along with scanners still open and the device list handed out. Calls that
// need it are then refused until the next init. There is no status to return, so exceptions are
// swallowed.
__attribute__((visibility("default"))) void sane_pellcapdesk_exit(void)
{
    try {
        Backend().reset();
    } catch (...) {
    }
}

// The array belongs to the backend and must not be freed by the caller. The flag for local devices
// only is ignored, so it does not change the list.
__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_get_devices(const SANE_Device*** device_list,
                                                                                 SANE_Bool)
{
    return Guarded([&] {
        if (!device_list || !Backend())
            return SANE_STATUS_INVAL;
        *device_list = Backend()->Devices();
        return SANE_STATUS_GOOD;
    });
}

// A null device name is passed on, because the backend takes it like an empty one: the first
// camera. If the backend refuses the open, the handle is left null.
__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_open(SANE_String_Const devicename,
                                                                          SANE_Handle* handle)
{
    return Guarded([&] {
        if (!handle || !Backend())
            return SANE_STATUS_INVAL;
        return Backend()->Open(devicename, *handle);
    });
}

// An unknown handle or a missing backend is ignored. After a successful close the handle and the
// pointers obtained through it are dead.
__attribute__((visibility("default"))) void sane_pellcapdesk_close(SANE_Handle handle)
{
    try {
        if (Backend())
            Backend()->Close(handle);
    } catch (...) {
    }
}

// Returns null for an unknown handle as well as for an index outside the table. A descriptor
// belongs to the scanner's option table, so it must not be used after the handle is closed.
__attribute__((visibility("default"))) const SANE_Option_Descriptor*
sane_pellcapdesk_get_option_descriptor(SANE_Handle handle, SANE_Int option)
{
    try {
        pell::CSaneScanner* s = ScannerOf(handle);
        return s ? s->Options().Descriptor(option) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// `value` goes both ways: a set may overwrite it with the nearest permitted value, and `info` then
// says so. `info` may be null; the table refuses a null value for a get or a set.
__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_control_option(SANE_Handle handle,
                                                                                    SANE_Int option,
                                                                                    SANE_Action action, void* value,
                                                                                    SANE_Int* info)
{
    return Guarded([&] {
        pell::CSaneScanner* s = ScannerOf(handle);
        return s ? s->Options().Control(option, action, value, info) : SANE_STATUS_INVAL;
    });
}

__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_get_parameters(SANE_Handle handle,
                                                                                    SANE_Parameters* params)
{
    return Guarded([&] {
        pell::CSaneScanner* s = ScannerOf(handle);
        return s && params ? s->GetParameters(*params) : SANE_STATUS_INVAL;
    });
}

__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_start(SANE_Handle handle)
{
    return Guarded([&] {
        pell::CSaneScanner* s = ScannerOf(handle);
        return s ? s->Start() : SANE_STATUS_INVAL;
    });
}

// The length is zeroed before the handle is looked up, so an unknown handle or an exception during
// the lookup still reports no bytes. A null length is refused, since the caller could not learn
// how much was delivered.
__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_read(SANE_Handle handle, SANE_Byte* data,
                                                                          SANE_Int max_length, SANE_Int* length)
{
    return Guarded([&] {
        if (length)
            *length = 0;
        pell::CSaneScanner* s = ScannerOf(handle);
        return s && length ? s->Read(data, max_length, *length) : SANE_STATUS_INVAL;
    });
}

// Goes straight to the backend rather than through ScannerOf, which locks the mutex: a signal that
// interrupts the thread holding it would deadlock there.
__attribute__((visibility("default"))) void sane_pellcapdesk_cancel(SANE_Handle handle)
{
    // Front ends call this from signal handlers: no lock, no allocation.
    if (Backend())
        Backend()->Cancel(handle);
}

// A nonzero flag of whatever value counts as non-blocking.
__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_set_io_mode(SANE_Handle handle,
                                                                                 SANE_Bool non_blocking)
{
    return Guarded([&] {
        pell::CSaneScanner* s = ScannerOf(handle);
        return s ? s->SetIoMode(non_blocking != SANE_FALSE) : SANE_STATUS_INVAL;
    });
}

__attribute__((visibility("default"))) SANE_Status sane_pellcapdesk_get_select_fd(SANE_Handle handle,
                                                                                   SANE_Int* fd)
{
    return Guarded([&] {
        pell::CSaneScanner* s = ScannerOf(handle);
        return s && fd ? s->GetSelectFd(*fd) : SANE_STATUS_INVAL;
    });
}

// Needs no backend, so it works before init and after exit. The texts are literals: the caller may
// keep them and must not free them.
__attribute__((visibility("default"))) SANE_String_Const sane_pellcapdesk_strstatus(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD: return "Success";
    case SANE_STATUS_UNSUPPORTED: return "Operation not supported";
    case SANE_STATUS_CANCELLED: return "Operation was cancelled";
    case SANE_STATUS_DEVICE_BUSY: return "Device busy";
    case SANE_STATUS_INVAL: return "Invalid argument";
    case SANE_STATUS_EOF: return "End of file reached";
    case SANE_STATUS_JAMMED: return "Document feeder jammed";
    case SANE_STATUS_NO_DOCS: return "Document feeder out of documents";
    case SANE_STATUS_COVER_OPEN: return "Scanner cover is open";
    case SANE_STATUS_IO_ERROR: return "Error during device I/O";
    case SANE_STATUS_NO_MEM: return "Out of memory";
    case SANE_STATUS_ACCESS_DENIED: return "Access to resource has been denied";
    default: return "Unknown SANE status code";
    }
}

// Makes a second symbol for the same function: `init` yields sane_init as an alias of
// sane_pellcapdesk_init. The alias target must be defined in this translation unit under its
// unmangled name, which extern "C" provides.
#define PELL_SANE_ALIAS(type, name, args) \
    __attribute__((visibility("default"))) type sane_##name args __attribute__((alias("sane_pellcapdesk_" #name)));

// The argument lists must agree with the declarations in sane.h, or the compiler reports a
// conflict. A new entry point needs its own line here to get the plain name.
PELL_SANE_ALIAS(SANE_Status, init, (SANE_Int*, SANE_Auth_Callback))
PELL_SANE_ALIAS(void, exit, (void))
PELL_SANE_ALIAS(SANE_Status, get_devices, (const SANE_Device***, SANE_Bool))
PELL_SANE_ALIAS(SANE_Status, open, (SANE_String_Const, SANE_Handle*))
PELL_SANE_ALIAS(void, close, (SANE_Handle))
PELL_SANE_ALIAS(const SANE_Option_Descriptor*, get_option_descriptor, (SANE_Handle, SANE_Int))
PELL_SANE_ALIAS(SANE_Status, control_option, (SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*))
PELL_SANE_ALIAS(SANE_Status, get_parameters, (SANE_Handle, SANE_Parameters*))
PELL_SANE_ALIAS(SANE_Status, start, (SANE_Handle))
PELL_SANE_ALIAS(SANE_Status, read, (SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*))
PELL_SANE_ALIAS(void, cancel, (SANE_Handle))
PELL_SANE_ALIAS(SANE_Status, set_io_mode, (SANE_Handle, SANE_Bool))
PELL_SANE_ALIAS(SANE_Status, get_select_fd, (SANE_Handle, SANE_Int*))
PELL_SANE_ALIAS(SANE_String_Const, strstatus, (SANE_Status))

}  // extern "C"
