// Loaded with LD_PRELOAD into a program that drives the scanner backend (scanimage),
// this library puts the emulated USB document camera where the backend looks for
// cameras: the kernel's list of video nodes shows one node, video0, and the calls on
// /dev/video0 (open, ioctl, mmap, poll, close) reach the emulation instead of the
// kernel. Every other call goes on to the C library.
//
// PELL_EMULATED_SYSFS names a folder that stands for /sys/class/video4linux (the
// test lays out an empty video0 folder in it); without it the library does nothing.
// PELL_EMULATED_LOG, when set, names a file that gets a line for each format the
// program sets and for each stream it starts: "S_FMT YUYV 1280x960", "STREAMON".
// PELL_EMULATED_UNPLUG_MS, when set, pulls the camera that many milliseconds after
// the first stream started ("UNPLUG" in the log). PELL_EMULATED_SETS_INSTEAD
// ("1600x1200=640x480") makes the camera set the second size when asked for the
// first, as a driver does that lists a size it cannot deliver.

#include "platform/v4l2/emulated/EmulatedUvcCamera.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

namespace {

constexpr const char* kNode = "/dev/video0";
constexpr const char* kNodeList = "/sys/class/video4linux";

// The C library's function of that name, looked up on first use. Kept in an atomic:
// under ThreadSanitizer the interposed calls also come from inside the sanitizer's
// own reporting (its symbolizer maps and unmaps files). There it ignores locks and
// static-initialisation guards, so it takes a plain read of shared memory for a
// race, and the report of that race deadlocks the report in progress. The calls
// on a descriptor that is not the camera's therefore touch only atomics.
template <typename F>
F Next(std::atomic<void*>& slot, const char* name)
{
    void* f = slot.load(std::memory_order_acquire);
    if (!f) {
        f = dlsym(RTLD_NEXT, name);
        slot.store(f, std::memory_order_release);
    }
    return reinterpret_cast<F>(f);
}

const char* NodeListStandIn()
{
    const char* folder = std::getenv("PELL_EMULATED_SYSFS");
    return folder && *folder ? folder : nullptr;
}

// A few values held in atomics, for the checks that every interposed call makes
// (see Next). Zero marks a free slot; a value is stored as itself plus one.
template <typename T, size_t N>
class AtomicSlots {
public:
    bool Insert(T value)
    {
        if (Code(value) == 0)
            return false;
        for (auto& slot : slots_) {
            uintptr_t empty = 0;
            if (slot.compare_exchange_strong(empty, Code(value)))
                return true;
        }
        return false;
    }
    void Erase(T value)
    {
        for (auto& slot : slots_) {
            uintptr_t held = Code(value);
            if (slot.compare_exchange_strong(held, 0))
                return;
        }
    }
    bool Contains(T value) const
    {
        const uintptr_t code = Code(value);
        if (code == 0)
            return false;  // the one value that cannot be held
        for (const auto& slot : slots_)
            if (slot.load() == code)
                return true;
        return false;
    }

private:
    static uintptr_t Code(T value)
    {
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<uintptr_t>(value) + 1;
        else
            return uintptr_t(static_cast<unsigned>(value)) + 1;  // -1 (no descriptor) is never held
    }
    std::array<std::atomic<uintptr_t>, N> slots_{};
};

// The camera's open descriptors and its mapped buffers.
AtomicSlots<int, 16> g_fds;
AtomicSlots<void*, 64> g_maps;

struct Emulation {
    // Never destroyed: the program's last calls may come while its statics go.
    static Emulation& Get()
    {
        static Emulation* e = [] {
            auto* made = new Emulation;
            pell::EmulatedCameraSpec spec = pell::TypicalDocumentCameraSpec();
            int asked[2] = {}, set[2] = {};
            if (const char* instead = std::getenv("PELL_EMULATED_SETS_INSTEAD");
                instead && std::sscanf(instead, "%dx%d=%dx%d", &asked[0], &asked[1], &set[0], &set[1]) == 4)
                spec.setsInstead[{asked[0], asked[1]}] = {set[0], set[1]};
            made->camera.AddNode(kNode, std::move(spec));
            return made;
        }();
        return *e;
    }

    static bool Owns(int fd) { return g_fds.Contains(fd); }
    static bool Mapped(void* address) { return g_maps.Contains(address); }
    void Log(const std::string& line)
    {
        static const char* path = std::getenv("PELL_EMULATED_LOG");
        if (!path || !*path)
            return;
        std::lock_guard lock(mutex);
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }

    pell::CEmulatedUvcCamera camera;
    std::mutex mutex;  // the log file
};

bool IsNode(const char* path)
{
    return NodeListStandIn() && path && std::strcmp(path, kNode) == 0;
}

int OpenNode(const char* path, int flags)
{
    Emulation& e = Emulation::Get();
    const int fd = e.camera.Open(path, flags);
    if (fd >= 0 && !g_fds.Insert(fd)) {
        e.camera.Close(fd);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

using OpenFunction = int (*)(const char*, int, ...);

mode_t ModeOf(int flags, va_list& args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
}

std::string FourCc(uint32_t code)
{
    if (code == V4L2_PIX_FMT_YUYV)
        return "YUYV";
    if (code == V4L2_PIX_FMT_MJPEG)
        return "MJPG";
    return std::to_string(code);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static std::atomic<void*> resolved;
    const auto real = Next<OpenFunction>(resolved, "open");
    return IsNode(path) ? OpenNode(path, flags) : real(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static std::atomic<void*> resolved;
    const auto real = Next<OpenFunction>(resolved, "open64");
    return IsNode(path) ? OpenNode(path, flags) : real(path, flags, mode);
}

// The C++ library lists a folder through openat and fdopendir.
__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    if (IsNode(path))
        return OpenNode(path, flags);
    static std::atomic<void*> resolved;
    const auto real = Next<int (*)(int, const char*, int, ...)>(resolved, "openat");
    if (NodeListStandIn() && path && std::strcmp(path, kNodeList) == 0)
        return real(dirfd, NodeListStandIn(), flags, mode);
    return real(dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int close(int fd)
{
    if (Emulation::Owns(fd)) {
        g_fds.Erase(fd);
        return Emulation::Get().camera.Close(fd);
    }
    static std::atomic<void*> resolved;
    const auto real = Next<int (*)(int)>(resolved, "close");
    return real(fd);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (Emulation::Owns(fd)) {
        Emulation& e = Emulation::Get();
        const int result = e.camera.Ioctl(fd, request, arg);
        if (result == 0 && request == VIDIOC_S_FMT) {
            const v4l2_pix_format& f = static_cast<v4l2_format*>(arg)->fmt.pix;
            e.Log("S_FMT " + FourCc(f.pixelformat) + " " + std::to_string(f.width) + "x" + std::to_string(f.height));
        } else if (result == 0 && request == VIDIOC_STREAMON) {
            e.Log("STREAMON");
            static std::once_flag unplug;
            if (const char* ms = std::getenv("PELL_EMULATED_UNPLUG_MS"); ms && *ms)
                std::call_once(unplug, [&e, after = std::atoi(ms)] {
                    std::thread([&e, after] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(after));
                        e.camera.Unplug(kNode);
                        e.Log("UNPLUG");
                    }).detach();
                });
        }
        return result;
    }
    static std::atomic<void*> resolved;
    const auto real = Next<int (*)(int, unsigned long, void*)>(resolved, "ioctl");
    return real(fd, request, arg);
}

__attribute__((visibility("default"))) void* mmap(void* address, size_t length, int prot, int flags, int fd,
                                                  off_t offset)
{
    if (Emulation::Owns(fd)) {
        Emulation& e = Emulation::Get();
        void* mapped = e.camera.Mmap(length, prot, flags, fd, offset);
        if (mapped != MAP_FAILED && !g_maps.Insert(mapped)) {
            e.camera.Munmap(mapped, length);
            errno = ENOMEM;
            return MAP_FAILED;
        }
        return mapped;
    }
    static std::atomic<void*> resolved;
    const auto real = Next<void* (*)(void*, size_t, int, int, int, off_t)>(resolved, "mmap");
    return real(address, length, prot, flags, fd, offset);
}

__attribute__((visibility("default"))) int munmap(void* address, size_t length)
{
    if (Emulation::Mapped(address)) {
        g_maps.Erase(address);
        return Emulation::Get().camera.Munmap(address, length);
    }
    static std::atomic<void*> resolved;
    const auto real = Next<int (*)(void*, size_t)>(resolved, "munmap");
    return real(address, length);
}

__attribute__((visibility("default"))) int poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    bool emulated = count > 0;
    for (nfds_t i = 0; emulated && i < count; ++i)
        emulated = Emulation::Owns(fds[i].fd);
    if (emulated)
        return Emulation::Get().camera.Poll(fds, count, timeoutMs);
    static std::atomic<void*> resolved;
    const auto real = Next<int (*)(pollfd*, nfds_t, int)>(resolved, "poll");
    return real(fds, count, timeoutMs);
}

}  // extern "C"
