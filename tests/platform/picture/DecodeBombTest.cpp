// Headers that declare more than their file can hold are refused with the reason,
// before the decoder allocates the picture; a real picture of the same kind is read.

#include "platform/picture/Picture.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/DecodeBombs.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(DecodeBomb, SmallFilesDeclaringHugePicturesAreRefusedWithTheReason)
{
    for (const test::DecodeBomb& bomb : test::DecodeBombs()) {
        SCOPED_TRACE(bomb.name);
        ASSERT_EQ(CountPicturePages(bomb.bytes.data(), bomb.bytes.size()), 1) << "recognised as its format";
        CPicture p;
        EXPECT_FALSE(p.Decode(bomb.bytes.data(), bomb.bytes.size()));
        EXPECT_NE(LastPictureProblem().find("the picture declares"), std::string::npos) << LastPictureProblem();
        EXPECT_FALSE(p.IsValid());
    }
}

TEST(DecodeBomb, PicturesThatCompressWellStillRead)
{
    // A flat page compresses far, though within what each coding can reach.
    CPicture flat(1600, 1200, 24);
    for (PictureFormat f : {PictureFormat::Png, PictureFormat::Tif, PictureFormat::Gif}) {
        SCOPED_TRACE(int(f));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(flat.Encode(bytes, f));
        CPicture read;
        EXPECT_TRUE(read.Decode(bytes.data(), bytes.size()));
        EXPECT_EQ(read.GetWidth(), 1600);
    }
    CPicture bilevel(2400, 1800, 1);
    bilevel.SetTiffCodec(TiffCodec::CcittG4);
    std::vector<uint8_t> g4;
    ASSERT_TRUE(bilevel.Encode(g4, PictureFormat::Tif));
    CPicture read;
    EXPECT_TRUE(read.Decode(g4.data(), g4.size()));
    EXPECT_EQ(read.GetHeight(), 1800);
}

TEST(DecodeBomb, SidesBeyondTheLargestOutputAreRefused)
{
    // 65501 x 1 pixels fit in memory easily, but no JPEG (and so no PDF page) can hold them.
    CPicture wide(65501 / 8 * 8 + 8, 1, 8);
    std::vector<uint8_t> png;
    ASSERT_TRUE(wide.Encode(png, PictureFormat::Png));
    CPicture read;
    EXPECT_FALSE(read.Decode(png.data(), png.size()));
    EXPECT_NE(LastPictureProblem().find("65500 a side"), std::string::npos) << LastPictureProblem();
}

}  // namespace
}  // namespace pell
