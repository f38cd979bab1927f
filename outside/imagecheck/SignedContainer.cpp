/*
 * Walks a picture's structure to cut signature blocks out of its bytes or to put a new one in.
 * Both directions use the same walkers, which report where the blocks lie, what records they hold
 * and where a new block belongs. Splitting keeps the bytes between the reported ranges as content,
 * while embedding accepts only content in which the walk finds no block. The block builder and the
 * walkers must agree on each format's layout, since a block written here is found again by
 * walking.
 */
#include "outside/imagecheck/SignedContainer.h"

#include "outside/imagecheck/SignatureBlock.h"

#include <zlib.h>

#include <cstdint>

namespace pell::imagecheck {

namespace {

constexpr uint8_t kJpegSignatureMarker = 0xEF;  // APP15
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kPngChunkType{"psIG", 4};
constexpr std::string_view kTrailerFooter{"PellSEnd", 8};

// Plain char may be signed, so the conversion keeps bytes from 0x80 up from turning negative in
// the comparisons and shifts that use it.
uint8_t At(std::string_view s, size_t i)
{
    return uint8_t(s[i]);
}

uint32_t Be16(std::string_view s, size_t i)
{
    return uint32_t(At(s, i)) << 8 | At(s, i + 1);
}

uint32_t Be32(std::string_view s, size_t i)
{
    return uint32_t(At(s, i)) << 24 | uint32_t(At(s, i + 1)) << 16 | uint32_t(At(s, i + 2)) << 8 | At(s, i + 3);
}

void PutBe32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xFF);
}

uint32_t Crc(std::string_view bytes)
{
    return uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// A block to cut out of the file: [Begin, End).
struct Range {
    size_t Begin, End;
};

// Result of one walk. The offsets refer to the walked bytes with their blocks still in place, and
// callers use the rest only when Ok is true.
struct Walk {
    bool Ok = false;
    std::vector<Range> Blocks;
    std::vector<std::string> Records;
    size_t InsertAt = 0;  // where a new block goes (in this file)
};

// Segments from SOI up to the start of the scan (or EOI). APPn segments directly
// after SOI form the header run; the new block is placed after that run.
Walk WalkJpeg(std::string_view f)
{
    Walk w;
    size_t pos = 2;
    bool inHeaderRun = true;
    w.InsertAt = 2;
    while (pos + 2 <= f.size()) {
        if (At(f, pos) != 0xFF)
            return w;
        const uint8_t marker = At(f, pos + 1);
        if (marker == 0xFF) {  // fill byte
            // Steps a single byte, so the last 0xFF of a run still serves as the prefix of the
            // marker.
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            w.Ok = true;
            return w;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            pos += 2;
            inHeaderRun = false;
            continue;
        }
        if (marker == 0xD8 || pos + 4 > f.size())
            return w;
        // The length counts its own two bytes but not the marker: a 106-byte record has length 108
        // in a segment of 110 bytes.
        const size_t length = Be16(f, pos + 2);
        if (length < 2 || pos + 2 + length > f.size())
            return w;
        const std::string_view data = f.substr(pos + 4, length - 2);
        // A signature segment neither moves InsertAt nor ends the header run, and an APP15 segment
        // without the magic counts as an ordinary application segment.
        if (marker == kJpegSignatureMarker && LooksLikeRecord(data)) {
            w.Blocks.push_back({pos, pos + 2 + length});
            w.Records.emplace_back(data);
        } else if (inHeaderRun && marker >= 0xE0 && marker <= 0xEF) {
            w.InsertAt = pos + 2 + length;
        } else {
            inHeaderRun = false;
        }
        pos += 2 + length;
    }
    return w;  // ended before the scan: truncated
}

Walk WalkPng(std::string_view f)
{
    Walk w;
    size_t pos = kPngSignature.size();
    while (pos + 12 <= f.size()) {
        const size_t length = Be32(f, pos);
        // The loop condition leaves at least 12 bytes for length, type and CRC, so this
        // subtraction cannot wrap.
        if (length > f.size() - pos - 12)
            return w;
        const std::string_view type = f.substr(pos + 4, 4);
        const std::string_view data = f.substr(pos + 8, length);
        if (type == "IEND") {
            w.Ok = true;
            w.InsertAt = pos;
            return w;
        }
        if (type == kPngChunkType && LooksLikeRecord(data)) {
            w.Blocks.push_back({pos, pos + 12 + length});
            // The chunk's CRC covers its type and data: a damaged one counts as altered.
            const bool crcOk = Crc(f.substr(pos + 4, 4 + length)) == Be32(f, pos + 8 + length);
            // The empty record keeps Records in step with Blocks, and DecodeRecord refuses it for
            // its size.
            w.Records.emplace_back(crcOk ? std::string(data) : std::string());
        }
        pos += 12 + length;
    }
    return w;
}

// Trailing blocks, last first; `InsertAt` is the end of the file without them.
Walk WalkTrailer(std::string_view f)
{
    Walk w;
    w.Ok = true;
    size_t end = f.size();
    // Peels blocks off the end until no footer is left. The length before the footer is
    // little-endian, and a length reaching before the start of the file ends the loop, leaving
    // those bytes as content.
    while (end >= kTrailerFooter.size() + 4 && f.substr(end - kTrailerFooter.size()) == kTrailerFooter) {
        const size_t lengthAt = end - kTrailerFooter.size() - 4;
        const size_t length = size_t(At(f, lengthAt)) | size_t(At(f, lengthAt + 1)) << 8 |
                              size_t(At(f, lengthAt + 2)) << 16 | size_t(At(f, lengthAt + 3)) << 24;
        if (length > lengthAt)
            break;
        const size_t begin = lengthAt - length;
        w.Blocks.insert(w.Blocks.begin(), {begin, end});
        w.Records.insert(w.Records.begin(), std::string(f.substr(begin, length)));
        end = begin;
    }
    w.InsertAt = end;
    return w;
}

Walk WalkContainer(Container kind, std::string_view f)
{
    switch (kind) {
    case Container::Jpeg:
        return WalkJpeg(f);
    case Container::Png:
        return WalkPng(f);
    case Container::Tiff:
    case Container::Bmp:
    case Container::Gif:
        return WalkTrailer(f);
    case Container::Unknown:
        break;
    }
    return {};
}

std::string MakeBlock(Container kind, std::string_view record)
{
    std::string block;
    switch (kind) {
    case Container::Jpeg:
        block += '\xFF';
        block += char(kJpegSignatureMarker);
        block += char(((record.size() + 2) >> 8) & 0xFF);
        block += char((record.size() + 2) & 0xFF);
        block += record;
        break;
    case Container::Png: {
        PutBe32(block, uint32_t(record.size()));
        const std::string typed = std::string(kPngChunkType) + std::string(record);
        block += typed;
        PutBe32(block, Crc(typed));
        break;
    }
    default: {
        // The length and footer follow the record because WalkTrailer reads backwards from the
        // end; a 106-byte record makes a block of 118 bytes.
        block += record;
        const uint32_t n = uint32_t(record.size());
        for (int shift = 0; shift < 32; shift += 8)
            block += char((n >> shift) & 0xFF);
        block += kTrailerFooter;
        break;
    }
    }
    return block;
}

}  // namespace

Container DetectContainer(std::string_view f)
{
    // The literals below that hold a NUL need their explicit length, or the view would end at it.
    auto starts = [&](std::string_view magic) { return f.substr(0, magic.size()) == magic; };
    if (starts(std::string_view("\xFF\xD8\xFF", 3)))
        return Container::Jpeg;
    if (starts(kPngSignature))
        return Container::Png;
    if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
        starts(std::string_view("II+\0", 4)) || starts(std::string_view("MM\0+", 4)))
        return Container::Tiff;
    if (starts("GIF87a") || starts("GIF89a"))
        return Container::Gif;
    if (starts("BM") && f.size() >= 54)
        return Container::Bmp;
    return Container::Unknown;
}

SplitPicture SplitSignature(std::string_view file)
{
    SplitPicture s;
    s.Kind = DetectContainer(file);
    Walk w = WalkContainer(s.Kind, file);
    if (!w.Ok)
        return s;
    s.Walked = true;
    size_t from = 0;
    for (const Range& r : w.Blocks) {
        s.Content.append(file.substr(from, r.Begin - from));
        from = r.End;
    }
    s.Content.append(file.substr(from));
    s.Records = std::move(w.Records);
    return s;
}

void FitHeaderToSignature(Container kind, std::string& content, size_t recordSize)
{
    if (kind != Container::Bmp || content.size() < 6)
        return;
    // Only the block's size matters here, so the record is filled with zeros. Content of 1000
    // bytes with a 106-byte record gives 1118, written little-endian at offsets 2 to 5 as 5E 04 00
    // 00.
    const uint64_t total = content.size() + MakeBlock(kind, std::string(recordSize, '\0')).size();
    if (total > UINT32_MAX)
        return;
    for (int i = 0; i < 4; ++i)
        content[size_t(2 + i)] = char((total >> (8 * i)) & 0xFF);
}

std::optional<std::string> EmbedSignature(Container kind, std::string_view content, std::string_view record)
{
    const Walk w = WalkContainer(kind, content);
    // Content that still holds a block is refused; SplitSignature has to remove it first.
    if (!w.Ok || !w.Blocks.empty())
        return std::nullopt;
    std::string out;
    out.reserve(content.size() + record.size() + 16);
    out.append(content.substr(0, w.InsertAt));
    out += MakeBlock(kind, record);
    out.append(content.substr(w.InsertAt));
    return out;
}

}  // namespace pell::imagecheck
