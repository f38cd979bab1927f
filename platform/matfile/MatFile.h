#pragma once
// Picture files as OpenCV matrices (8-bit BGR, rows top-down), for components that
// work on cv::Mat: a bridge to the picture class, which reads BMP, JPEG, PNG, TIFF
// and GIF by content and writes them.

#include <opencv2/core/mat.hpp>

#include <filesystem>

namespace pell {

// The picture in `file` as 8-bit, 3-channel BGR; empty when the file is missing or
// not a picture of a supported kind.
cv::Mat ReadMatFile(const std::filesystem::path& file);

// 24-bit BMP of an 8-bit 1- or 3-channel matrix (any row step), 96 DPI.
bool WriteBmpFile(const std::filesystem::path& file, const cv::Mat& bgr);

// Baseline JPEG of an 8-bit 1- or 3-channel matrix, quality 1–100, 96 DPI.
bool WriteJpegFile(const std::filesystem::path& file, const cv::Mat& bgr, int quality = 90);

}  // namespace pell
