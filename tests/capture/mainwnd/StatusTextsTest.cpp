/*
 * Checks the exact pane texts and the scale percentage, and that a width*height text is parsed
 * strictly.
 */
#include "capture/mainwnd/StatusTexts.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(StatusTexts, PanesAndScale)
{
    EXPECT_EQ(LabelledPane("分辨率", "2592*1944"), "分辨率 : 2592*1944");
    EXPECT_EQ(PointerPane(12, -3), "X:12; Y:-3");
    // 791 of 2592 is 30.5 % and 540 of 2592 is 20.8 %, so the percentage is cut down, not rounded.
    EXPECT_EQ(DisplayScalePercent(791, 593, 0, 2592), 30);
    EXPECT_EQ(DisplayScalePercent(405, 540, 1, 2592), 20);  // quarter turn: the height is the shown width
    EXPECT_EQ(DisplayScalePercent(791, 593, 0, 0), 0);
}

TEST(StatusTexts, ResolutionText)
{
    int w = 0, h = 0;
    EXPECT_TRUE(ParseResolution("2592*1944", w, h));
    EXPECT_EQ(w, 2592);
    EXPECT_EQ(h, 1944);
    // The whole text must be consumed: even one trailing space is refused.
    for (const char* bad : {"", "2592", "2592*", "*1944", "25x92*1944", "2592*1944 "})
        EXPECT_FALSE(ParseResolution(bad, w, h)) << bad;
}

TEST(StatusTexts, FileInfoPane)
{
    EXPECT_EQ(FileInfoPane("/s/a.jpg", "SIZE:10X20 ; 1.00KB", false), "SIZE:10X20 ; 1.00KB  UnSigned");
    EXPECT_EQ(FileInfoPane("/s/a.jpg", "d", true), "d  Signed");
    // A .PDF path blanks the pane even when signed.
    EXPECT_EQ(FileInfoPane("/s/a.PDF", "d", true), "");
    EXPECT_EQ(FileInfoPane("", "", false), "  UnSigned");
}

}  // namespace
}  // namespace pell
