/*
 * Turns a GlyphTemplateRows into one flat binary file and back, so that a later run can skip the
 * rendering. Saving checks that the vectors and the matrix agree, builds the file in memory and
 * hands it to WriteFileStaged. Loading reads the same fields in the same order and compares magic
 * and key before it looks at the counts. FileBytes gives the size of that layout, so a change of
 * the layout has to reach the writer, the reader and that sum together.
 */
#include "outside/cardsdk/GlyphTemplateCache.h"

#include "platform/fs/StagedFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace pell::cardsdk {
namespace {

// The file: the magic line, the key's length and bytes, the row count and the shape
// length, then every row's character, every height, every whole flag and the shapes.
// Numbers are in this machine's byte order: the cache never leaves the machine.
constexpr std::string_view kMagic = "PELL glyph templates 1\n";
// More rows than any character list holds in all faces together is a damaged file.
constexpr std::uint32_t kMostRows = 1u << 20;
constexpr std::uint32_t kMostShapeLength = 1u << 16;

// The sum is 64 bits wide because the largest permitted shapes alone take 2^20 * 2^16 * 4 = 2^38
// bytes. A key of 10 bytes with 2 rows of length 256 gives 23 + 4 + 10 + 8 + 2 * 9 + 2048 = 2111.
std::uintmax_t FileBytes(size_t keyBytes, std::uint32_t rows, std::uint32_t length)
{
    return kMagic.size() + sizeof(std::uint32_t) + keyBytes + 2 * sizeof(std::uint32_t) +
           std::uintmax_t(rows) * (sizeof(std::uint32_t) + sizeof(float) + 1) +
           std::uintmax_t(rows) * length * sizeof(float);
}

template <typename T>
void Append(std::string& out, const T* values, size_t count)
{
    out.append(reinterpret_cast<const char*>(values), count * sizeof(T));
}

template <typename T>
bool ReadInto(std::ifstream& in, T* values, size_t count)
{
    return bool(in.read(reinterpret_cast<char*>(values), std::streamsize(count * sizeof(T))));
}

}  // namespace

std::filesystem::path GlyphTemplateCacheFile()
{
    std::filesystem::path folder;
    // A relative or empty value counts as unset, so the cache never depends on the working
    // directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        folder = cache;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        folder = std::filesystem::path(home) / ".cache";
    else
        return {};
    return folder / "pellcapdesk" / "glyph-templates";
}

bool LoadGlyphTemplates(const std::filesystem::path& file, std::string_view key, GlyphTemplateRows& rows)
{
    if (file.empty())
        return false;
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes < FileBytes(key.size(), 0, 0))
        return false;
    std::ifstream in(file, std::ios::binary);
    std::string magic(kMagic.size(), '\0');
    std::uint32_t keyBytes = 0;
    // The stored key length must equal the caller's before a buffer of that length is made.
    if (!in.read(magic.data(), std::streamsize(magic.size())) || magic != kMagic || !ReadInto(in, &keyBytes, 1) ||
        keyBytes != key.size())
        return false;
    std::string storedKey(keyBytes, '\0');
    std::uint32_t count = 0, length = 0;
    if (!in.read(storedKey.data(), std::streamsize(keyBytes)) || storedKey != key || !ReadInto(in, &count, 1) ||
        !ReadInto(in, &length, 1))
        return false;
    // The counts must account for the file's exact size before anything is allocated from them; a
    // truncated or lengthened file fails here.
    if (count == 0 || count > kMostRows || length == 0 || length > kMostShapeLength ||
        bytes != FileBytes(keyBytes, count, length))
        return false;
    // Filled apart from `rows`, so that a read failing halfway leaves the caller's templates as
    // they were.
    GlyphTemplateRows read;
    std::vector<std::uint32_t> chars(count);
    read.heights.resize(count);
    read.whole.resize(count);
    read.shapes.create(int(count), int(length), CV_32F);
    if (!ReadInto(in, chars.data(), count) || !ReadInto(in, read.heights.data(), count) ||
        !ReadInto(in, read.whole.data(), count) || !ReadInto(in, read.shapes.ptr<float>(), size_t(count) * length))
        return false;
    read.chars.assign(chars.begin(), chars.end());
    rows = std::move(read);
    return true;
}

bool SaveGlyphTemplates(const std::filesystem::path& file, std::string_view key, const GlyphTemplateRows& rows)
{
    const size_t count = rows.chars.size();
    // The shapes are appended below as one block from the first row's pointer, which holds only
    // for a continuous float matrix with one row per character.
    if (file.empty() || count == 0 || count > kMostRows || rows.heights.size() != count ||
        rows.whole.size() != count || rows.shapes.type() != CV_32F || size_t(rows.shapes.rows) != count ||
        !rows.shapes.isContinuous() || rows.shapes.cols <= 0 || std::uint32_t(rows.shapes.cols) > kMostShapeLength)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string out(kMagic);
    const std::uint32_t keyBytes = std::uint32_t(key.size()), rowCount = std::uint32_t(count),
                        length = std::uint32_t(rows.shapes.cols);
    out.reserve(FileBytes(key.size(), rowCount, length));
    Append(out, &keyBytes, 1);
    out.append(key);
    Append(out, &rowCount, 1);
    Append(out, &length, 1);
    const std::vector<std::uint32_t> chars(rows.chars.begin(), rows.chars.end());
    Append(out, chars.data(), count);
    Append(out, rows.heights.data(), count);
    Append(out, rows.whole.data(), count);
    Append(out, rows.shapes.ptr<float>(), count * length);
    return WriteFileStaged(file, out);
}

}  // namespace pell::cardsdk
