/*
 * Pins down the byte layout of a copy-data block and of the wire message that carries it. Text
 * goes through the encoder and back through the decoder to show where long texts are cut, and
 * messages of a wrong size must not decode. Other programs can depend on these bytes, so a change
 * in offsets or sizes should fail here.
 */
#include "platform/ipc/CopyDataBlock.h"
#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pell {
namespace {

TEST(CopyDataBlock, LaysOutCodeParameterAndLittleEndianTextFollowedByZeros)
{
    const CopyDataBlock b = EncodeCopyDataBlock(203, u"/a\u00e9\u4e2d", 0);
    // Bytes 0 to 3 hold the code, 4 to 7 the parameter, and UTF-16 units follow from byte 8, low
    // byte first: U+4E2D is 2D 4E.
    const uint8_t head[] = {203, 0, 0, 0, 0, 0, 0, 0, '/', 0, 'a', 0, 0xe9, 0, 0x2d, 0x4e};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), b.begin()));
    EXPECT_TRUE(std::all_of(b.begin() + 16, b.end(), [](uint8_t v) { return v == 0; }));

    // In two's complement -2 is 0xFFFFFFFE, hence FE FF FF FF.
    const CopyDataBlock negative = EncodeCopyDataBlock(-2, u"", 0x01020304);
    const uint8_t negativeHead[] = {0xfe, 0xff, 0xff, 0xff, 4, 3, 2, 1};
    EXPECT_TRUE(std::equal(std::begin(negativeHead), std::end(negativeHead), negative.begin()));
}

TEST(CopyDataBlock, LongTextsAreCutInsideTheTextFieldWithATerminatingZero)
{
    struct Case {
        size_t units;
        bool pairAtCut;  // a surrogate pair straddles the last unit that fits
        size_t kept;
    } cases[] = {
        {1024, false, 1024},
        {1025, false, 1025},  // fits exactly with its terminating zero
        {1026, false, 1025},
        {5000, false, 1025},
        {1026, true, 1024},   // the pair is not split
    };
    for (const Case& c : cases) {
        std::u16string text(c.units, u'x');
        if (c.pairAtCut) {
            // The high half sits at index 1024, the last that would be kept, and the low half at
            // 1025 is cut. Dropping both leaves 1024 units.
            text[1024] = 0xD83D;
            text[1025] = 0xDE00;
        }
        EXPECT_EQ(CopyDataTextTooLong(text), c.units > kCopyDataMaxTextUnits);
        const CopyDataBlock b = EncodeCopyDataBlock(203, text);
        const auto decoded = DecodeCopyDataWire(EncodeCopyDataWire(kCopyDataIdentifier, b));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->Text, text.substr(0, c.kept)) << c.units;
        // The last unit of the block is always the terminating zero.
        EXPECT_EQ(b[kCopyDataBlockSize - 2], 0);
        EXPECT_EQ(b[kCopyDataBlockSize - 1], 0);
    }
}

TEST(CopyDataBlock, WireMessagesRoundTripAndOnlyExactSizesDecode)
{
    const CopyDataWire wire = EncodeCopyDataWire(1002, EncodeCopyDataBlock(207, Utf8ToUtf16("/tmp/文件.xml")));
    // 1025 units and a zero take 2052 bytes; with 8 for code and parameter the block is 2060,
    // which leaves 4 for the identifier.
    EXPECT_EQ(wire.size(), 2064u);
    EXPECT_EQ(wire[0], 0xEA);  // 1002
    EXPECT_EQ(wire[1], 0x03);
    const auto m = DecodeCopyDataWire(wire);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Identifier, 1002);
    EXPECT_EQ(m->Code, 207);
    EXPECT_EQ(m->Parameter, 0);
    EXPECT_EQ(Utf16ToUtf8(m->Text), "/tmp/文件.xml");

    EXPECT_FALSE(DecodeCopyDataWire(std::span<const uint8_t>(wire.data(), wire.size() - 1)));
    std::vector<uint8_t> longer(wire.begin(), wire.end());
    longer.push_back(0);
    EXPECT_FALSE(DecodeCopyDataWire(longer));
    EXPECT_FALSE(DecodeCopyDataWire({}));
}

}  // namespace
}  // namespace pell
