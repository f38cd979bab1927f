/*
 * Packs a code, a parameter and UTF-16 text into a fixed-size block, puts an identifier in front
 * for the wire, and unpacks that form again. Numbers and text units are written byte by byte in
 * little-endian order, so the layout doesn't depend on the host.
 */
#include "platform/ipc/CopyDataBlock.h"

#include <algorithm>

namespace pell {

void PutLittleEndian32(uint8_t* out, int32_t value)
{
    // Shifts work on the unsigned value, so negative numbers keep their bit pattern: -2 becomes FE
    // FF FF FF.
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(u >> (8 * i));
}

int32_t GetLittleEndian32(const uint8_t* in)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(in[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

bool CopyDataTextTooLong(std::u16string_view text)
{
    return text.size() > kCopyDataMaxTextUnits;
}

CopyDataBlock EncodeCopyDataBlock(int32_t code, std::u16string_view text, int32_t parameter)
{
    // Starts zeroed, so text shorter than its field is followed by the zero unit at which decoding
    // stops.
    CopyDataBlock block{};
    PutLittleEndian32(block.data(), code);
    PutLittleEndian32(block.data() + 4, parameter);
    size_t units = std::min(text.size(), kCopyDataMaxTextUnits);
    // A high surrogate whose partner was cut off would be half a character.
    if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF)
        --units;
    uint8_t* out = block.data() + kCopyDataTextOffset;
    for (size_t i = 0; i < units; ++i) {
        out[2 * i] = uint8_t(text[i] & 0xFF);
        out[2 * i + 1] = uint8_t(text[i] >> 8);
    }
    return block;
}

CopyDataWire EncodeCopyDataWire(int32_t identifier, const CopyDataBlock& block)
{
    CopyDataWire wire{};
    PutLittleEndian32(wire.data(), identifier);
    std::copy(block.begin(), block.end(), wire.begin() + 4);
    return wire;
}

std::optional<CopyDataMessage> DecodeCopyDataWire(std::span<const uint8_t> bytes)
{
    // Only the exact size is accepted, which keeps the fixed offsets below within the span.
    if (bytes.size() != kCopyDataMessageSize)
        return std::nullopt;
    CopyDataMessage m;
    m.Identifier = GetLittleEndian32(bytes.data());
    const uint8_t* block = bytes.data() + 4;
    m.Code = GetLittleEndian32(block);
    m.Parameter = GetLittleEndian32(block + 4);
    const uint8_t* text = block + kCopyDataTextOffset;
    // Ends at the first zero unit or at the end of the field, so text that fills it needs no
    // terminator.
    for (size_t i = 0; i < kCopyDataTextBytes / 2; ++i) {
        const char16_t unit = char16_t(text[2 * i] | (text[2 * i + 1] << 8));
        if (unit == 0)
            break;
        m.Text += unit;
    }
    return m;
}

}  // namespace pell
