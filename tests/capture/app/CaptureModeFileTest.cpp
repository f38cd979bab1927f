/*
 * Checks how CAppContext loads capture modes from cfg/captureMode.xml when it is constructed,
 * writes them back when it is destroyed, and looks up the current one by index. Each test has its
 * own temporary program folder, declared before the context so that it is still there for the
 * write on destruction. The round trip depends on this order: the file may be compared only after
 * the context has gone out of scope.
 */
#include "capture/app/AppContext.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

TEST(CaptureModeFile, RoundTripKeepsNamesAndSwitchesAndDropsAutoFrame)
{
    TempProgramFolder dir;
    dir.Write("cfg/captureMode.xml",
              XmlFile("ModeConfig",
                      "<Mode DetectClr=\"0\" BrightBalance=\"0\" BackClean=\"0\" Text=\"0\" Denoice=\"0\" "
                      "AutoFrame=\"1\">原图</Mode>\n"
                      "<Mode Denoice=\"1\" Text=\"2\" BrightBalance=\"yes\" AutoFrame=\"0\">票据 &amp; 收据</Mode>\n"
                      "<Other DetectClr=\"1\">not a mode</Other>\n"
                      "<Mode DetectClr=\" 1\">自动颜色检测</Mode>\n"));
    {
        // The inner block exists to end the context, because the file read back below is written
        // by its destruction.
        CAppContext ctx(dir.Folder());
        ASSERT_EQ(ctx.CaptureModes.size(), 3u);
        EXPECT_EQ(ctx.CaptureModes[0], (CaptureMode{"原图", false, false, false, false, false}));
        EXPECT_EQ(ctx.CaptureModes[1], (CaptureMode{"票据 & 收据", false, false, false, true, true}));
        EXPECT_EQ(ctx.CaptureModes[2], (CaptureMode{"自动颜色检测", true, false, false, false, false}));
    }
    // Switches come back normalised: Text 2 was read as true and is written as 1, BrightBalance
    // yes becomes 0, and attributes missing from the input are written as 0. The Other element is
    // not carried over.
    EXPECT_EQ(dir.Read("cfg/captureMode.xml"),
              XmlFile("ModeConfig",
                      "<Mode DetectClr=\"0\" BrightBalance=\"0\" BackClean=\"0\" Text=\"0\" Denoice=\"0\">原图</Mode>\n"
                      "<Mode DetectClr=\"0\" BrightBalance=\"0\" BackClean=\"0\" Text=\"1\" Denoice=\"1\">票据 &amp; "
                      "收据</Mode>\n"
                      "<Mode DetectClr=\"1\" BrightBalance=\"0\" BackClean=\"0\" Text=\"0\" Denoice=\"0\">自动颜色检测"
                      "</Mode>\n"));
}

TEST(CaptureModeFile, AFileThatCannotBeLoadedKeepsTheList)
{
    TempProgramFolder dir;
    dir.Write("cfg/captureMode.xml", XmlFile("ModeConfig", "<Mode>文档</Mode>\n"));
    CAppContext ctx(dir.Folder());
    ASSERT_EQ(ctx.CaptureModes.size(), 1u);
    // A missing file leaves the mode that the constructor loaded in place.
    EXPECT_EQ(ctx.ReadCaptureModes((dir.Root() / "cfg/missing.xml").string()), 0);
    EXPECT_EQ(ctx.CaptureModes.size(), 1u);
    // A readable file without modes returns 0 as well, but it does clear the list, so the return
    // value alone does not tell the two cases apart.
    dir.Write("cfg/empty.xml", XmlFile("ModeConfig", ""));
    EXPECT_EQ(ctx.ReadCaptureModes((dir.Root() / "cfg/empty.xml").string()), 0);
    EXPECT_TRUE(ctx.CaptureModes.empty());
}

TEST(CaptureModeFile, CurrentModeOnlyForAnIndexInsideTheList)
{
    TempProgramFolder dir;
    CAppContext ctx(dir.Folder());
    ctx.CaptureModes = {CaptureMode{"原图"}, CaptureMode{"文档"}};
    // With two modes only 0 and 1 are valid; 2 is the first index past the end and -1 is the
    // default of a fresh context.
    for (int index : {-1, 2, 7}) {
        ctx.CaptureModeIndex = index;
        EXPECT_EQ(ctx.CurrentCaptureMode(), nullptr) << index;
    }
    ctx.CaptureModeIndex = 1;
    ASSERT_NE(ctx.CurrentCaptureMode(), nullptr);
    EXPECT_EQ(ctx.CurrentCaptureMode()->ModeName, "文档");
}

}  // namespace
}  // namespace pell
