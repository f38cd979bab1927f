#pragma once
// The fixed message block the programs of the suite exchange: 2060 bytes, a
// 32-bit code, a 32-bit parameter and a text field of 2052 bytes holding UTF-16
// (little-endian) text followed by zeros. On the wire a 4-byte identifier comes
// first, so one message is 2064 bytes. All integers are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pell {

constexpr int32_t kCopyDataIdentifier = 1002;
constexpr size_t kCopyDataBlockSize = 2060;
constexpr size_t kCopyDataTextOffset = 8;
constexpr size_t kCopyDataTextBytes = kCopyDataBlockSize - kCopyDataTextOffset;  // 2052
// Text units that fit with the terminating zero.
constexpr size_t kCopyDataMaxTextUnits = kCopyDataTextBytes / 2 - 1;  // 1025
constexpr size_t kCopyDataMessageSize = 4 + kCopyDataBlockSize;

using CopyDataBlock = std::array<uint8_t, kCopyDataBlockSize>;
using CopyDataWire = std::array<uint8_t, kCopyDataMessageSize>;

struct CopyDataMessage {
    int32_t Identifier = kCopyDataIdentifier;
    int32_t Code = 0;
    int32_t Parameter = 0;
    std::u16string Text;  // up to the first zero unit
};

// Builds a block; a text longer than kCopyDataMaxTextUnits is cut there (before a
// surrogate pair that would be split), so the block always ends in a zero unit.
CopyDataBlock EncodeCopyDataBlock(int32_t code, std::u16string_view text, int32_t parameter = 0);
// True when the text needs cutting to fit a block.
bool CopyDataTextTooLong(std::u16string_view text);

// The 2064 bytes of one message on the wire.
CopyDataWire EncodeCopyDataWire(int32_t identifier, const CopyDataBlock& block);
// Nothing unless `bytes` is exactly one message.
std::optional<CopyDataMessage> DecodeCopyDataWire(std::span<const uint8_t> bytes);

void PutLittleEndian32(uint8_t* out, int32_t value);
int32_t GetLittleEndian32(const uint8_t* in);

}  // namespace pell
