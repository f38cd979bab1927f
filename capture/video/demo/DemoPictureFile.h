#pragma once
// Reads a JPEG or PNG file for the demo camera's folder player.

#include <opencv2/core/mat.hpp>

#include <filesystem>

namespace pell {

// True for the extensions ReadDemoPicture understands (.jpg, .jpeg, .png, any case).
bool IsDemoPictureFile(const std::filesystem::path& file);

// The picture as top-down BGR; empty when the file cannot be read or decoded.
// Alpha is dropped, grey and palette pictures come out as BGR.
cv::Mat ReadDemoPicture(const std::filesystem::path& file);

}  // namespace pell
