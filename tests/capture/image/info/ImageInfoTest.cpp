// The status-bar description of an image file.

#include "capture/image/info/ImageInfo.h"
#include "platform/picture/Picture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pell {
namespace {

TEST(ImageInfo, DescribesSizeInPixelsAndKilobytesOrMegabytes)
{
    TempFolder folder;
    // 24-bit BMP: 54 header bytes + padded rows.
    ASSERT_TRUE(CPicture(101, 100, 24).Save(folder.File("small.bmp"), PictureFormat::Bmp));  // 30454 bytes
    ASSERT_TRUE(CPicture(1600, 1000, 24).Save(folder.File("large.bmp"), PictureFormat::Bmp));  // 4800054 bytes
    std::ofstream(folder.File("notes.txt")) << std::string(2048, 'x');
    // A row of 101 × 3 = 303 bytes is padded to 304, so the file has 54 + 100 × 304 = 30454 bytes,
    // and divided by 1024 that is 29.74. The large file is divided by 1024 twice: 4800054 bytes
    // give 4.58.
    EXPECT_EQ(DescribeImageFile(folder.File("small.bmp")), "SIZE:101X100 ; 29.74KB");
    EXPECT_EQ(DescribeImageFile(folder.File("large.bmp")), "SIZE:1600X1000 ; 4.58MB");
    // A file that is no picture still reports its bytes, with a size of zero. Only an absent file
    // gives an empty text.
    EXPECT_EQ(DescribeImageFile(folder.File("notes.txt")), "SIZE:0X0 ; 2.00KB");
    EXPECT_EQ(DescribeImageFile(folder.File("absent.jpg")), "");
}

}  // namespace
}  // namespace pell
