/*
 * Deletes a file with the non-throwing remove, which reports no error for a missing path, so that
 * counts as success.
 */
#include "capture/session/PageJpegRemoval.h"

#include "capture/app/Log.h"

#include <filesystem>
#include <system_error>

namespace pell {

bool RemovePageJpeg(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!ec)
        return true;
    WriteLog("The page JPEG " + path + " could not be removed: " + ec.message());
    return false;
}

}  // namespace pell
