#pragma once
// The demo camera's second variant: plays the pictures of a folder as frames.
//
// The JPEG and PNG files directly inside the folder are shown in name order, each
// for `secondsPerPicture`, then the sequence starts again. Each picture is scaled
// to the frame keeping its proportions, centred on dark grey. Frames come in the
// capture engine's layout (DemoFrameLayout.h). A picture is decoded when its turn
// comes and scaled once per frame size, so a steady stream costs one copy a frame.
// One player per streaming thread.

#include <opencv2/core/mat.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pell {

class CDemoFolderPlayer {
public:
    explicit CDemoFolderPlayer(const std::filesystem::path& folder, double secondsPerPicture = 3.0);

    // Picture files found when the player was made.
    const std::vector<std::filesystem::path>& Files() const { return files_; }
    // Index into Files() of the picture shown at `seconds`; −1 without files.
    int FileIndexAt(double seconds) const;

    // Renders the frame at `seconds` into `buffer` (DemoFrameBytes(width, height)
    // bytes at least). A file that cannot be decoded is passed over for the next
    // one. False, with the buffer untouched, when no file can be shown or the size
    // or buffer is unusable.
    bool Render(uint8_t* buffer, size_t bufferBytes, int width, int height, double seconds);

private:
    bool Load(int index);

    std::vector<std::filesystem::path> files_;
    std::vector<bool> unreadable_;
    double secondsPerPicture_;
    int loadedIndex_ = -1;
    cv::Mat loaded_;  // top-down BGR
    int framedIndex_ = -1;
    cv::Mat framed_;  // frame-sized, rows bottom-up
};

}  // namespace pell
