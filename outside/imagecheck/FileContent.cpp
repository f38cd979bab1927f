/*
 * Reads a file into a string after checking its type and size, and reports every failure as an
 * empty optional.
 */
#include "outside/imagecheck/FileContent.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace pell::imagecheck {

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > maxBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    // For an empty file this sets the fail bit on s, not on in, so the result is an empty string.
    s << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(s).str();
}

}  // namespace pell::imagecheck
