#include "platform/sound/SoundPlayer.h"

#include "platform/fs/ModuleSymbol.h"

#include <canberra.h>
#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace pell {

// The sound library, with its codecs and its database, is opened at the first sound:
// most runs of the programs play none, and loading it would cost every start.
struct CCanberraSoundPlayer::Context {
    using Create = int (*)(ca_context**);
    using Play = int (*)(ca_context*, uint32_t, ...);
    using Destroy = int (*)(ca_context*);

    std::mutex mutex;
    Create create = nullptr;
    Play play = nullptr;
    Destroy destroy = nullptr;
    ca_context* ca = nullptr;
    bool tried = false;

    // Opens the library and connects to the sound service; false when either is missing.
    bool Ready()
    {
        if (tried)
            return ca != nullptr;
        tried = true;
        void* const library = dlopen(PELL_CANBERRA_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library)
            return false;
        if (!BindSymbol(library, "ca_context_create", create) || !BindSymbol(library, "ca_context_play", play) ||
            !BindSymbol(library, "ca_context_destroy", destroy) || create(&ca) != CA_SUCCESS)
            ca = nullptr;
        return ca != nullptr;
    }

    // The library stays loaded: its drivers may have threads of their own still ending.
    ~Context()
    {
        if (ca)
            destroy(ca);
    }
};

CCanberraSoundPlayer::CCanberraSoundPlayer() : context_(std::make_unique<Context>()) {}

// Defined here because unique_ptr needs the complete Context type to delete it.
CCanberraSoundPlayer::~CCanberraSoundPlayer() = default;

void CCanberraSoundPlayer::PlayFileAsync(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    std::lock_guard lock(context_->mutex);
    if (!context_->Ready())
        return;
    // Plays in the background; errors (no sound server, no device) are not ours to report.
    context_->play(context_->ca, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_EVENT_DESCRIPTION, "Shutter",
                   nullptr);
}

}  // namespace pell
