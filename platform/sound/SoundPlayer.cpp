/*
 * Plays sound files through one libcanberra context, created under a lock at the first existing
 * file and kept until the player is destroyed.
 */
#include "platform/sound/SoundPlayer.h"

#include <canberra.h>

#include <filesystem>
#include <mutex>

namespace pell {

struct CCanberraSoundPlayer::Context {
    std::mutex mutex;
    ca_context* ca = nullptr;
    // Remembers a failed creation so that later sounds do not try again.
    bool failed = false;
    ~Context()
    {
        if (ca)
            ca_context_destroy(ca);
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
    if (!context_->ca && !context_->failed) {
        if (ca_context_create(&context_->ca) != CA_SUCCESS) {
            // Keeps the destructor from destroying a context that was never made.
            context_->ca = nullptr;
            context_->failed = true;
        }
    }
    if (!context_->ca)
        return;
    // Plays in the background; errors (no sound server, no device) are not ours to report.
    ca_context_play(context_->ca, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_EVENT_DESCRIPTION, "Shutter",
                    nullptr);
}

}  // namespace pell
