/*
 * Turns a folder of pictures into a looping stream of frames. The constructor lists the files
 * once; Render then maps the time to a file, decodes it through Load, fits it to the frame size
 * and copies the result out. The decoded picture and the fitted frame are both cached in members,
 * so calls on one player must not overlap.
 */
#include "capture/video/demo/DemoFolderPlayer.h"

#include "capture/video/demo/DemoPictureFile.h"
#include "capture/video/demo/DemoFrameLayout.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace pell {
namespace {

const cv::Scalar kSurround(32, 32, 32);

}  // namespace

CDemoFolderPlayer::CDemoFolderPlayer(const std::filesystem::path& folder, double secondsPerPicture)
    : secondsPerPicture_(secondsPerPicture > 0 ? secondsPerPicture : 3.0)
{
    // The error codes keep a missing or unreadable folder from throwing; the list then just stays
    // empty or ends early.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsDemoPictureFile(it->path()))
            files_.push_back(it->path());
    }
    std::sort(files_.begin(), files_.end());
    unreadable_.assign(files_.size(), false);
}

int CDemoFolderPlayer::FileIndexAt(double seconds) const
{
    if (files_.empty())
        return -1;
    const double slot = std::floor(seconds / secondsPerPicture_);
    const auto count = static_cast<double>(files_.size());
    // A floored modulo, so negative times wrap too: with 4 files, slot -1 gives -1 - 4 * (-1) = 3,
    // the last file.
    const double index = slot - count * std::floor(slot / count);
    return std::clamp(static_cast<int>(index), 0, static_cast<int>(files_.size()) - 1);
}

bool CDemoFolderPlayer::Load(int index)
{
    if (index == loadedIndex_)
        return true;
    if (unreadable_[index])
        return false;
    cv::Mat picture = ReadDemoPicture(files_[index]);
    if (picture.empty()) {
        // Remembered for the player's lifetime, so a bad file is not decoded again on every frame.
        unreadable_[index] = true;
        return false;
    }
    loaded_ = std::move(picture);
    loadedIndex_ = index;
    framedIndex_ = -1;
    return true;
}

bool CDemoFolderPlayer::Render(uint8_t* buffer, size_t bufferBytes, int width, int height, double seconds)
{
    if (!IsDemoFrameRequest(buffer, bufferBytes, width, height))
        return false;
    int index = FileIndexAt(seconds);
    if (index < 0)
        return false;
    // Pass over unreadable files to the next readable one.
    const int count = static_cast<int>(files_.size());
    int tried = 0;
    while (tried < count && !Load(index)) {
        index = (index + 1) % count;
        ++tried;
    }
    if (tried == count)
        return false;

    if (framedIndex_ != loadedIndex_ || framed_.cols != width || framed_.rows != height) {
        // The smaller ratio makes the whole picture fit: 1600x1200 in a 1280x720 frame gives
        // min(0.8, 0.6) = 0.6, so 960x720 with 160 pixels of surround left and right.
        const double scale = std::min(static_cast<double>(width) / loaded_.cols,
                                      static_cast<double>(height) / loaded_.rows);
        const cv::Size fitted(std::clamp(static_cast<int>(std::lround(loaded_.cols * scale)), 1, width),
                              std::clamp(static_cast<int>(std::lround(loaded_.rows * scale)), 1, height));
        cv::Mat topDown(height, width, CV_8UC3, kSurround);
        const cv::Rect place((width - fitted.width) / 2, (height - fitted.height) / 2, fitted.width, fitted.height);
        // A view into topDown with the fitted size, so the resize writes straight into the frame.
        cv::Mat target = topDown(place);
        cv::resize(loaded_, target, fitted, 0, 0, scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
        cv::flip(topDown, framed_, 0);
        framedIndex_ = loadedIndex_;
    }

    cv::Mat frame = DemoFrameView(buffer, width, height);
    framed_.copyTo(frame);
    ZeroDemoRowPadding(buffer, width, height);
    return true;
}

}  // namespace pell
