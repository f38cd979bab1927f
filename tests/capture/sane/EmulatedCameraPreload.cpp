// Loaded with LD_PRELOAD into a program that drives the scanner backend (scanimage),
// this library puts the emulated USB document camera where the backend looks for
// cameras: the kernel's list of video nodes shows one node, video0, and the calls on
// /dev/video0 (open, ioctl, mmap, poll, close) reach the emulation instead of the
// kernel. Every other call goes on to the C library.
//
// The emulation keeps its frame buffers on the heap; the program gets a real
// anonymous mapping for each instead, and each frame it dequeues is copied there.
// A sanitizer that watches mmap and munmap then sees only real mappings.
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr const char* kNode = "/dev/video0";
constexpr const char* kNodeList = "/sys/class/video4linux";

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* NodeListStandIn()
{
    static const char* folder = std::getenv("PELL_EMULATED_SYSFS");
    return folder && *folder ? folder : nullptr;
}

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

    // One buffer of the emulation as the program sees it.
    struct Mapping {
        int fd = -1;
        off_t offset = 0;
        size_t length = 0;
        void* storage = nullptr;  // the emulation's own
    };

    // Owns and Mapped are asked on every call of the program, also from threads a
    // sanitizer is taking down: a call that cannot be the emulation's touches no
    // shared data.
    bool Owns(int fd)
    {
        if (fd < lowestFd.load())
            return false;
        std::lock_guard lock(mutex);
        return fds.count(fd) != 0;
    }
    bool Mapped(void* address)
    {
        if (mapped.load() == 0)
            return false;
        std::lock_guard lock(mutex);
        return maps.count(address) != 0;
    }
    // A dequeued frame: from the emulation's buffer into the program's mapping.
    void CopyOut(int fd, const v4l2_buffer& b)
    {
        std::lock_guard lock(mutex);
        for (const auto& [address, m] : maps)
            if (m.fd == fd && m.offset == off_t(b.m.offset))
                std::memcpy(address, m.storage, std::min<size_t>(b.bytesused, m.length));
    }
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
    std::mutex mutex;
    std::set<int> fds;
    std::map<void*, Mapping> maps;  // by the program's address
    std::atomic<int> lowestFd{std::numeric_limits<int>::max()};
    std::atomic<int> mapped{0};  // maps.size()
};

bool IsNode(const char* path)
{
    return NodeListStandIn() && path && std::strcmp(path, kNode) == 0;
}

int OpenNode(const char* path, int flags)
{
    Emulation& e = Emulation::Get();
    const int fd = e.camera.Open(path, flags);
    if (fd >= 0) {
        std::lock_guard lock(e.mutex);
        e.fds.insert(fd);
        e.lowestFd.store(std::min(e.lowestFd.load(), fd));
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
    static auto real = Next<OpenFunction>("open");
    return IsNode(path) ? OpenNode(path, flags) : real(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static auto real = Next<OpenFunction>("open64");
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
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    if (NodeListStandIn() && path && std::strcmp(path, kNodeList) == 0)
        return real(dirfd, NodeListStandIn(), flags, mode);
    return real(dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int close(int fd)
{
    if (NodeListStandIn() && Emulation::Get().Owns(fd)) {
        Emulation& e = Emulation::Get();
        {
            std::lock_guard lock(e.mutex);
            e.fds.erase(fd);
        }
        return e.camera.Close(fd);
    }
    static auto real = Next<int (*)(int)>("close");
    return real(fd);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (NodeListStandIn() && Emulation::Get().Owns(fd)) {
        Emulation& e = Emulation::Get();
        const int result = e.camera.Ioctl(fd, request, arg);
        if (result == 0 && request == VIDIOC_DQBUF) {
            e.CopyOut(fd, *static_cast<v4l2_buffer*>(arg));
        } else if (result == 0 && request == VIDIOC_S_FMT) {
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
    static auto real = Next<int (*)(int, unsigned long, void*)>("ioctl");
    return real(fd, request, arg);
}

__attribute__((visibility("default"))) void* mmap(void* address, size_t length, int prot, int flags, int fd,
                                                  off_t offset)
{
    static auto real = Next<void* (*)(void*, size_t, int, int, int, off_t)>("mmap");
    if (NodeListStandIn() && Emulation::Get().Owns(fd)) {
        Emulation& e = Emulation::Get();
        void* storage = e.camera.Mmap(length, prot, flags, fd, offset);
        if (storage == MAP_FAILED)
            return MAP_FAILED;
        void* mapped = real(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            e.camera.Munmap(storage, length);
            return MAP_FAILED;
        }
        std::lock_guard lock(e.mutex);
        e.maps[mapped] = {fd, offset, length, storage};
        e.mapped.store(int(e.maps.size()));
        return mapped;
    }
    return real(address, length, prot, flags, fd, offset);
}

__attribute__((visibility("default"))) int munmap(void* address, size_t length)
{
    static auto real = Next<int (*)(void*, size_t)>("munmap");
    if (NodeListStandIn() && Emulation::Get().Mapped(address)) {
        Emulation& e = Emulation::Get();
        Emulation::Mapping m;
        {
            std::lock_guard lock(e.mutex);
            m = e.maps[address];
            e.maps.erase(address);
            e.mapped.store(int(e.maps.size()));
        }
        e.camera.Munmap(m.storage, m.length);
    }
    return real(address, length);
}

__attribute__((visibility("default"))) int poll(pollfd* fds, nfds_t count, int timeoutMs)
{
    bool emulated = NodeListStandIn() && count > 0;
    for (nfds_t i = 0; emulated && i < count; ++i)
        emulated = Emulation::Get().Owns(fds[i].fd);
    if (emulated)
        return Emulation::Get().camera.Poll(fds, count, timeoutMs);
    static auto real = Next<int (*)(pollfd*, nfds_t, int)>("poll");
    return real(fds, count, timeoutMs);
}

}  // extern "C"
