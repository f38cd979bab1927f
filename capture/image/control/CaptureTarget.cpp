/*
 * Decides whether the target of a capture names a folder or a file, and builds file paths inside a
 * folder.
 */
#include "capture/image/control/CaptureTarget.h"

#include <filesystem>
#include <system_error>

namespace pell {

CaptureTarget ResolveCaptureTarget(const std::string& target, const std::string& filePath)
{
    if (target.empty())
        return {false, filePath};
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        return {false, target};
    const size_t slash = target.find_last_of('/');
    const std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
    // Only the last component counts, and a dot at position 0 does not make a file: "/a.b/scans"
    // and ".scans" are folders, "scans/page.jpg" is a file.
    const size_t dot = last.find('.');
    if (dot != std::string::npos && dot > 0)
        return {true, target};
    return {false, target};
}

std::string JoinFileName(const std::string& folder, const std::string& name, const std::string& extension)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name + "." + extension;
}

}  // namespace pell
