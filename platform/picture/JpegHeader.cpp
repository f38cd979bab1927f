/*
 * Steps through a JPEG's marker segments in memory, using the length each segment states to find
 * the next. ReadJpegHeader gathers the density and the Adobe flag on its way and ends at the first
 * frame header, so segments after that have no effect; JpegReachesEndOfImage goes on through the
 * scans to the end marker. IsCutShortJpegWarning looks at a decoder's message instead of the
 * bytes. No state is kept between calls.
 */
#include "platform/picture/JpegHeader.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pell {
namespace {

bool IsFrameMarker(uint8_t marker)
{
    // SOF0…SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void ReadJfifDensity(const uint8_t* seg, size_t length, JpegHeader& header)
{
    // Five bytes are compared, so the zero that ends "JFIF" must be there too.
    if (length < 14 || !std::equal(seg, seg + 5, "JFIF"))
        return;
    const int units = seg[7];
    const int x = seg[8] << 8 | seg[9];
    const int y = seg[10] << 8 | seg[11];
    if (units == 1) {
        header.xDpi = x;
        header.yDpi = y;
    } else if (units == 2) {
        // Dots per centimetre become dots per inch, rounded: 118 gives 299.72, stored as 300.
        header.xDpi = int(x * 2.54 + 0.5);
        header.yDpi = int(y * 2.54 + 0.5);
    }
}

}  // namespace

bool ReadJpegHeader(const uint8_t* data, size_t size, JpegHeader& header)
{
    // Values from an earlier file must not linger; after a false return the header may be partly
    // filled.
    header = {};
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return false;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        // The length counts its own two bytes but not the marker, so a stated 16 leaves 14 bytes
        // of content and the next marker lies 18 bytes on.
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (marker == 0xDA || marker == 0xD9 || length < 2 || pos + 2 + length > size)
            return false;
        const uint8_t* seg = data + pos + 4;
        const size_t segLength = length - 2;
        if (marker == 0xE0)
            ReadJfifDensity(seg, segLength, header);
        else if (marker == 0xEE && segLength >= 5 && std::equal(seg, seg + 5, "Adobe"))
            header.adobe = true;
        else if (IsFrameMarker(marker)) {
            if (segLength < 6)
                return false;
            header.height = seg[1] << 8 | seg[2];
            header.width = seg[3] << 8 | seg[4];
            header.components = seg[5];
            return header.width > 0 && header.height > 0 &&
                   (header.components == 1 || header.components == 3 || header.components == 4);
        }
        pos += 2 + length;
    }
    return false;
}

bool IsCutShortJpegWarning(const char* message)
{
    if (!message)
        return false;
    // Lower case lets one search match both "Premature end" and "premature end".
    std::string text(message);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text.find("premature end") != std::string::npos;
}

bool JpegReachesEndOfImage(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t pos = 2;
    while (pos + 2 <= size) {
        if (data[pos] != 0xFF || data[pos + 1] == 0xFF) {  // stray bytes and fill, as decoders skip them
            ++pos;
            continue;
        }
        const uint8_t marker = data[pos + 1];
        if (marker == 0xD9)
            return true;
        if (marker >= 0xD0 && marker <= 0xD7) {  // a restart marker has no length
            pos += 2;
            continue;
        }
        if (pos + 4 > size)
            return false;
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (length < 2)
            return false;
        // For a start-of-scan this skips just the scan's header; the coded data after it has no
        // stated length and must be searched.
        pos += 2 + length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data: up to the next marker that is neither a stuffed 0xFF
        // (FF 00), a restart marker nor fill.
        while (pos + 1 < size) {
            if (data[pos] == 0xFF) {
                const uint8_t next = data[pos + 1];
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
                // After a fill byte step by one, since the second 0xFF may itself start a marker:
                // in FF FF D9 the next round finds FF D9.
                pos += next == 0xFF ? 1 : 2;
            } else {
                ++pos;
            }
        }
        if (pos + 1 >= size)
            return false;
    }
    return false;
}

}  // namespace pell
