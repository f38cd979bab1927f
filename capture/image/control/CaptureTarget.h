#pragma once
// What the target of a capture names: the storage folder, another folder, or the
// full path of the file to write.

#include <string>

namespace pell {

struct CaptureTarget {
    bool isFilePath = false;
    std::string path;  // the folder, or the file path
    bool operator==(const CaptureTarget&) const = default;
};

// Empty → the storage folder `filePath`. An existing folder, or a path whose last
// component has no "." after its first character, is a folder (so "./scans" and
// "/home/me/.scans" stay folders); any other text is a full file path.
CaptureTarget ResolveCaptureTarget(const std::string& target, const std::string& filePath);

// folder + "/" + name + "." + extension, without doubling a trailing "/".
std::string JoinFileName(const std::string& folder, const std::string& name, const std::string& extension);

}  // namespace pell
