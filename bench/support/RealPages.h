#pragma once
// The real page pictures of shared/testdata/real-pages, for the benchmark programs and
// the tests that use them. Include only where PELL_SOURCE_DIR is defined.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace pell::bench {

// PELL_REAL_PAGES, else shared/testdata/real-pages beside the checkout or beside a
// folder that holds it; empty when there is none.
inline std::filesystem::path RealPagesFolder()
{
    if (const char* env = std::getenv("PELL_REAL_PAGES"); env && *env)
        return env;
    for (std::filesystem::path dir = PELL_SOURCE_DIR; !dir.empty(); dir = dir.parent_path()) {
        const std::filesystem::path candidate = dir / "shared" / "testdata" / "real-pages";
        if (std::filesystem::is_directory(candidate))
            return candidate;
        if (dir == dir.parent_path())
            break;
    }
    return {};
}

// The PNG files of a folder, sorted by name; none when it cannot be read.
inline std::vector<std::filesystem::path> SortedPngFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".png")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace pell::bench
