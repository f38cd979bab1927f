#include "platform/matfile/MatFile.h"

#include "platform/picture/Picture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

namespace pell {
namespace {

// The matrix as a 24-bit picture: rows turned to the picture's bottom-up order, each
// copied through both row steps.
bool ToPicture(const cv::Mat& in, CPicture& out)
{
    if (in.empty() || in.depth() != CV_8U || (in.channels() != 1 && in.channels() != 3))
        return false;
    cv::Mat bgr = in;
    if (in.channels() == 1)
        cv::cvtColor(in, bgr, cv::COLOR_GRAY2BGR);
    out = CPicture(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(out.Row(bgr.rows - 1 - y), bgr.ptr(y), size_t(bgr.cols) * 3);
    out.SetXDPI(96);
    out.SetYDPI(96);
    return true;
}

}  // namespace

cv::Mat ReadMatFile(const std::filesystem::path& file)
{
    CPicture picture;
    if (!picture.Load(file) || (picture.GetBpp() != 24 && !picture.IncreaseBpp(24)))
        return {};
    cv::Mat topDown;
    cv::flip(picture.AsMat(), topDown, 0);  // the view's row 0 is the bottom row
    return topDown;
}

bool WriteBmpFile(const std::filesystem::path& file, const cv::Mat& bgr)
{
    CPicture picture;
    return ToPicture(bgr, picture) && picture.Save(file, PictureFormat::Bmp);
}

bool WriteJpegFile(const std::filesystem::path& file, const cv::Mat& bgr, int quality)
{
    CPicture picture;
    if (!ToPicture(bgr, picture))
        return false;
    picture.SetJpegQuality(std::clamp(quality, 1, 100));
    return picture.Save(file, PictureFormat::Jpg);
}

}  // namespace pell
