#pragma once
// The size description of an image file shown in the status bar.

#include <string>

namespace pell {

// "SIZE:<width>X<height> ; <size><unit>": the picture's pixel size (0X0 when the file
// does not decode) and the file size in KB (bytes / 1024), or in MB when that exceeds
// 1024, with two decimals. Empty text when the file's size cannot be read.
std::string DescribeImageFile(const std::string& path);

}  // namespace pell
