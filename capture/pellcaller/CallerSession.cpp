/*
 * Runs one capture as the calling side and waits for its end. Callbacks from the listener and the
 * started process fill a shared SessionState under its mutex, and the main flow sleeps until a
 * flag, the time limit or a stop signal ends the wait. The order is fixed: files first, then the
 * listener, then the start or reload of the capture program, so that it finds its settings and its
 * first message has a receiver. Cleanup sits in a destructor and so covers the early returns too.
 */
#include "capture/pellcaller/CallerSession.h"

#include "capture/caller/CallerFiles.h"
#include "capture/caller/CallerMessages.h"
#include "platform/ipc/CopyDataListener.h"
#include "platform/ipc/CopyDataSender.h"
#include "platform/ipc/LocalEndpoint.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/ProcessLauncher.h"
#include "platform/text/Utf16.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace pell {

namespace fs = std::filesystem;

namespace {

// Polled by waitFor. The handler only stores to this atomic, because locking a mutex or notifying
// a condition variable is not allowed inside a signal handler.
std::atomic<bool> gInterrupted{false};

extern "C" void OnStopSignal(int)
{
    gInterrupted = true;
}

// Once these signals are caught, Ctrl+C no longer ends the process at once: RunCallerSession winds
// down and returns, and its destructors remove the folder and the stored path.
void CatchStopSignals()
{
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// A path from a message is used only when it names a regular file (not a link).
bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a link to a regular file is refused, as are empty,
    // relative and missing paths.
    return !path.empty() && path.front() == '/' && fs::is_regular_file(fs::symlink_status(path, ec));
}

// What the listener thread learns, for the main thread to wait on.
struct SessionState {
    std::mutex mutex;
    std::condition_variable changed;
    bool captureEnded = false;
    bool programEnded = false;
    int filesReported = 0;
};

// The private folder with the data-source file, removed with its stored path.
class PrivateDataSource {
public:
    bool Create(const CRegistryStore& registry, const std::string& keyPath)
    {
        const auto base = PrivateEndpointFolder();
        if (!base)
            return false;
        std::string pattern = (*base / "source-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates a folder open to this user only, so
        // runs side by side get separate folders.
        if (!::mkdtemp(pattern.data()))
            return false;
        // Stored at once, so the destructor removes the folder even when a later step fails.
        folder_ = pattern;
        file_ = (folder_ / "pellcaller.ds").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is stored.
        std::ofstream(file_) << "pellcaller " << ::getpid() << "\n";
        // Only a pointer is kept, so the registry object must outlive this one; RunCallerSession
        // declares it first, and it is destroyed last.
        registry_ = &registry;
        keyPath_ = keyPath;
        return fs::is_regular_file(file_) && registry.Write(keyPath, kDataSourceValue, file_);
    }
    ~PrivateDataSource()
    {
        // The stored path is removed only while it is still this run's own; a path stored since by
        // another run stays.
        if (registry_ && registry_->Read(keyPath_, kDataSourceValue) == file_)
            registry_->Remove(keyPath_, kDataSourceValue);
        std::error_code ec;
        if (!folder_.empty())
            fs::remove_all(folder_, ec);
    }
    std::string Folder() const { return folder_.string() + "/"; }

private:
    fs::path folder_;
    std::string file_;
    const CRegistryStore* registry_ = nullptr;
    std::string keyPath_;
};

int SendToProgram(int code)
{
    const auto result = SendCopyData(kCaptureProgramEndpoint, kCopyDataIdentifier, EncodeCopyDataBlock(code, u""));
    // A reply of 0 or more counts as answered; a negative one or none at all does not. Here 1
    // means success, the reverse of the exit status that SendCallerCommand returns.
    return result && *result >= 0 ? 1 : 0;
}

}  // namespace

int SendCallerCommand(int code, std::FILE* err)
{
    if (SendToProgram(code))
        return 0;
    std::fprintf(err, "pellcaller: no running %s answered\n", kCaptureProgramEndpoint);
    return 1;
}

int RunCallerSession(const CallerOptions& options, const std::string& installFolder, std::FILE* out, std::FILE* err)
{
    const auto keyPath = ReadRegistryKeyPath(installFolder);
    if (!keyPath) {
        std::fprintf(err, "pellcaller: %s%s is missing\n", installFolder.c_str(), kFilePathFile);
        return 1;
    }
    const CRegistryStore registry;
    PrivateDataSource source;
    if (!source.Create(registry, *keyPath)) {
        std::fprintf(err, "pellcaller: cannot write the data-source files\n");
        return 1;
    }
    // The process id keeps the endpoints of parallel runs apart; cfgInfo carries the name to the
    // capture program.
    const std::string endpoint = "pellcaller-" + std::to_string(::getpid());
    ShowModeSettings show;
    show.Mode = options.Mode;
    show.ColorType = options.ColorType;
    show.RotateMode = options.RotateMode;
    if (!WriteShowModeFile(source.Folder(), show) || !WriteCfgInfoFile(source.Folder(), {endpoint, "pellcaller"})) {
        std::fprintf(err, "pellcaller: cannot write the data-source files\n");
        return 1;
    }

    // Shared ownership, because the process callback can still come after this function has
    // returned, when the program outlasts both closing waits.
    auto state = std::make_shared<SessionState>();
    std::mutex outMutex;
    CCopyDataListener listener(kCopyDataIdentifier, [&, state](const CopyDataMessage& m) -> int32_t {
        const std::string text = Utf16ToUtf8(m.Text);
        if (m.Code == CallerFileSaved || m.Code == CallerFileList) {
            if (!IsRegularFile(text))
                return 0;
            // Held for the whole list, so lines of two messages do not mix. state->mutex is taken
            // inside this lock and not the other way round, which rules out a deadlock between
            // them.
            std::lock_guard lock(outMutex);
            if (m.Code == CallerFileSaved)
                std::fprintf(out, "%s\n", text.c_str());
            else
                for (const std::string& path : ReadFileListFile(text))
                    std::fprintf(out, "%s\n", path.c_str());
            std::fflush(out);
            std::lock_guard stateLock(state->mutex);
            // Only single saved files are counted; a list prints its paths but leaves the count as
            // it is.
            if (m.Code == CallerFileSaved)
                ++state->filesReported;
            return 1;
        }
        if (m.Code == CallerCaptureEnds) {
            std::lock_guard lock(state->mutex);
            state->captureEnded = true;
            state->changed.notify_all();
            return 1;
        }
        return 0;
    });
    if (!listener.Listen(endpoint)) {
        std::fprintf(err, "pellcaller: cannot listen as %s\n", endpoint.c_str());
        return 1;
    }

    CatchStopSignals();
    if (options.Attach) {
        // A running program reads the new files; one started later reads them at start.
        SendToProgram(CallerReload);
    } else {
        const std::string program = installFolder + "PellCapdesk";
        const int pid = StartProgram(program, {}, [state](int) {
            std::lock_guard lock(state->mutex);
            state->programEnded = true;
            state->changed.notify_all();
        });
        if (pid < 0) {
            std::fprintf(err, "pellcaller: cannot start %s\n", program.c_str());
            return 1;
        }
    }

    using Clock = std::chrono::steady_clock;
    // Waits in slices of 100 ms, because the signal handler cannot wake it. The condition is
    // tested once more at the end, so a flag set right at the deadline still counts. After an
    // interruption, further waits return at once.
    auto waitFor = [&](auto done, Clock::duration limit) {
        std::unique_lock lock(state->mutex);
        const auto end = Clock::now() + limit;
        while (!done() && !gInterrupted && Clock::now() < end)
            state->changed.wait_for(lock, std::chrono::milliseconds(100));
        return done();
    };
    // A year stands for no limit; adding the largest possible duration to now() would overflow.
    const auto noLimit = std::chrono::hours(24 * 365);
    const auto runLimit = options.TimeoutSeconds > 0 ? Clock::duration(std::chrono::seconds(options.TimeoutSeconds)) : noLimit;
    // With --attach no process is watched and programEnded stays false, so only the message, the
    // limit or a signal ends this wait.
    waitFor([&] { return state->captureEnded || (!options.Attach && state->programEnded); }, runLimit);
    bool captureEnded, programEnded;
    {
        std::lock_guard lock(state->mutex);
        captureEnded = state->captureEnded;
        programEnded = state->programEnded;
    }
    int status = 0;
    if (!captureEnded) {
        if (programEnded)
            std::fprintf(err, "pellcaller: %s ended before capturing ended\n", kCaptureProgramEndpoint);
        else
            std::fprintf(err, "pellcaller: %s\n", gInterrupted ? "interrupted" : "timed out");
        status = 1;
    }
    if (!options.Attach) {
        // The program closes by itself after its last message; one that stays (in a
        // hidden mode after its camera failed) is told to close.
        if (!waitFor([&] { return state->programEnded; }, std::chrono::seconds(15))) {
            std::fprintf(err, "pellcaller: %s is still running; asking it to close\n", kCaptureProgramEndpoint);
            SendToProgram(CallerCaptureEnds);
            waitFor([&] { return state->programEnded; }, std::chrono::seconds(15));
        }
    } else if (status != 0) {
        // An attached program gets this message only after a failure; after a normal end it is
        // left running.
        SendToProgram(CallerCaptureEnds);
    }
    listener.Stop();
    std::lock_guard lock(state->mutex);
    // In one-shot mode, status 0 therefore means that at least one saved file was printed.
    if (status == 0 && options.Mode == ShowModeOneShot && state->filesReported == 0) {
        std::fprintf(err, "pellcaller: capturing ended without a file\n");
        status = 1;
    }
    return status;
}

}  // namespace pell
