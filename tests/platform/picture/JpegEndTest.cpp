// JPEG files cut short: refused with their reason rather than decoded with a grey
// bottom, whether baseline or progressive; complete files with bytes after their end
// marker still read.

#include "platform/picture/JpegHeader.h"
#include "platform/picture/Picture.h"
#include "tests/platform/picture/PictureFixtures.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <memory>

namespace pell {
namespace {

// A 24-bit pattern page as a progressive JPEG (TurboJPEG's own encoder).
std::vector<uint8_t> ProgressiveJpeg(const CPicture& p)
{
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    EXPECT_EQ(tjCompress2(tj.get(), p.GetBits(), p.GetWidth(), p.GetRowBytes(), p.GetHeight(), TJPF_BGR, &buffer,
                          &length, TJSAMP_420, 85, TJFLAG_BOTTOMUP | TJFLAG_PROGRESSIVE),
              0);
    std::vector<uint8_t> bytes(buffer, buffer + length);
    tjFree(buffer);
    return bytes;
}

TEST(JpegEnd, FilesCutShortAreRefusedWithTheirReason)
{
    const CPicture page = test::PatternPicture(96, 64, 24);
    std::vector<uint8_t> baseline;
    ASSERT_TRUE(page.Encode(baseline, PictureFormat::Jpg));
    for (const auto& [kind, complete] : {std::pair{"baseline", baseline}, {"progressive", ProgressiveJpeg(page)}}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(JpegReachesEndOfImage(complete.data(), complete.size()));
        std::vector<uint8_t> trailing = complete;
        trailing.insert(trailing.end(), {'e', 'x', 't', 'r', 'a'});
        EXPECT_TRUE(JpegReachesEndOfImage(trailing.data(), trailing.size()));
        CPicture read;
        EXPECT_TRUE(read.Decode(trailing.data(), trailing.size()));

        // Cut inside the scans, and only the end marker missing.
        for (size_t length : {complete.size() / 2, complete.size() * 9 / 10, complete.size() - 2}) {
            SCOPED_TRACE(length);
            EXPECT_FALSE(JpegReachesEndOfImage(complete.data(), length));
            CPicture cut;
            EXPECT_FALSE(cut.Decode(complete.data(), length));
            EXPECT_EQ(LastPictureProblem(), kCutShortJpeg);
        }
    }
    CPicture read;
    ASSERT_TRUE(read.Decode(baseline.data(), baseline.size()));
    EXPECT_EQ(LastPictureProblem(), "") << "a decode that succeeds leaves no reason behind";
}

TEST(JpegEnd, SegmentsAreFollowedNotSearched)
{
    // An end marker's bytes inside a segment (here a comment) are no end of the image.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(test::PatternPicture(32, 32, 24).Encode(bytes, PictureFormat::Jpg));
    const std::vector<uint8_t> comment = {0xFF, 0xFE, 0x00, 0x06, 0xFF, 0xD9, 0xFF, 0xD9};
    bytes.insert(bytes.begin() + 2, comment.begin(), comment.end());
    EXPECT_TRUE(JpegReachesEndOfImage(bytes.data(), bytes.size()));
    EXPECT_FALSE(JpegReachesEndOfImage(bytes.data(), bytes.size() / 2));
    EXPECT_FALSE(JpegReachesEndOfImage(bytes.data(), 2 + comment.size()));
}

}  // namespace
}  // namespace pell
