#pragma once
// Reading and writing picture files as OpenCV matrices (8-bit BGR, rows top-down),
// for components that work on cv::Mat and only need the common formats:
// BMP (1, 4, 8, 24, 32 bits, uncompressed), JPEG, PNG and TIFF are read by content;
// BMP and JPEG are written.

#include <opencv2/core/mat.hpp>

#include <filesystem>

namespace pell {

// The picture in `file` as 8-bit, 3-channel BGR; empty when the file is missing or
// not a picture of a supported kind.
cv::Mat ReadMatFile(const std::filesystem::path& file);

// 24-bit BMP, rows bottom-up and padded to 4 bytes, 96 DPI. `bgr` is 8-bit with 1
// (grey) or 3 channels. Written atomically.
bool WriteBmpFile(const std::filesystem::path& file, const cv::Mat& bgr);

// Baseline JPEG of an 8-bit 1- or 3-channel picture, quality 1–100. Written atomically.
bool WriteJpegFile(const std::filesystem::path& file, const cv::Mat& bgr, int quality = 90);

}  // namespace pell
