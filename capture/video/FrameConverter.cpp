#include "capture/video/FrameConverter.h"

#include "platform/picture/JpegHeader.h"

#include <opencv2/imgproc.hpp>

namespace pell {

CMjpegDecoder::CMjpegDecoder() : handle_(NewJpegDecompressor()) {}

bool CMjpegDecoder::Decode(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* destination,
                           int rowBytes)
{
    if (!handle_ || !jpeg || size == 0 || rowBytes < width * 3)
        return false;
    tjhandle tj = handle_.get();
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, jpeg, static_cast<unsigned long>(size), &w, &h, &subsampling, &colorspace) != 0)
        return false;
    if (w != width || h != height)
        return false;
    // A frame cut short decodes with a warning and a grey bottom; it is no frame (a
    // still taken from it would be a page half missing) and the next one replaces
    // it. Other warnings (stray bytes between segments) leave every pixel decoded.
    const int r = tjDecompress2(tj, jpeg, static_cast<unsigned long>(size), destination, width, rowBytes, height,
                                TJPF_BGR, TJFLAG_BOTTOMUP | TJFLAG_FASTDCT);
    return r == 0 || (tjGetErrorCode(tj) == TJERR_WARNING && !IsCutShortJpegWarning(tjGetErrorStr2(tj)));
}

void ConvertYuyvToBgrBottomUp(const uint8_t* source, int sourceStride, int width, int height, uint8_t* destination,
                              int rowBytes)
{
    // OpenCV shares both passes out over its worker threads; the scratch picture
    // is kept per streaming thread so a steady stream allocates nothing.
    thread_local cv::Mat topDown;
    const cv::Mat src(height, width, CV_8UC2, const_cast<uint8_t*>(source), size_t(sourceStride));
    cv::cvtColor(src, topDown, cv::COLOR_YUV2BGR_YUY2);
    cv::Mat dst(height, width, CV_8UC3, destination, size_t(rowBytes));
    cv::flip(topDown, dst, 0);
}

}  // namespace pell
