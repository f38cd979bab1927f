#pragma once
// The copy of the card's portrait kept beside the picture, named after the card:
// ID number + name + ".jpg", written as a real JPEG.

#include <filesystem>
#include <string>
#include <string_view>

namespace pell::cardtool {

// The recognised texts can hold anything, so every character that cannot stand in a
// file name here or on Windows shares ('/', '\\', ':', '*', '?', '"', '<', '>', '|')
// and every control character becomes '_': the name never leaves its folder.
std::string PortraitFileName(std::string_view idNumber, std::string_view name);

// Re-encodes the BMP portrait as JPEG under `jpegPath` (replacing a file there).
bool CopyPortraitAsJpeg(const std::filesystem::path& bmpPath, const std::filesystem::path& jpegPath);

}  // namespace pell::cardtool
