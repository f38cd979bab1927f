// The default files shipped in data/ are read as a fresh installation reads them.

#include "capture/app/AppContext.h"
#include "capture/settings/UIConfig.h"
#include "capture/settings/UITextTable.h"
#include "tests/support/TempProgramFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace pell {
namespace {

using test::TempProgramFolder;

// Gives each test its own copy of the shipped files, so what a context writes when it is destroyed
// lands in the copy and not in the source tree.
class ShippedData : public testing::Test {
protected:
    void SetUp() override
    {
        // The target folder exists already, so the contents of data go directly into it and merge
        // with the cfg and lang folders made there.
        std::filesystem::copy(std::filesystem::path(PELL_SOURCE_DIR) / "data", dir_.Root(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    TempProgramFolder dir_;
};

TEST_F(ShippedData, ConfigurationFiles)
{
    // Has to be read before the context exists, because its destruction rewrites this file.
    const std::string shippedModes = dir_.Read("cfg/captureMode.xml");
    {
        CAppContext ctx(dir_.Folder());
        EXPECT_EQ(ctx.ApplicationTitle, "Capdesk");
        // SupportPDF and SupportPNGGIF are 0 by default, so finding them at 1 also proves that the
        // shipped file was read.
        for (int on : {ctx.SupportPDF, ctx.SupportPNGGIF, ctx.SupportBarCode, ctx.SupportShowRect, ctx.SupportGray,
                       ctx.SupportCameraTwo, ctx.SupportDPI})
            EXPECT_EQ(on, 1);
        EXPECT_EQ(ctx.CradixPath, dir_.Folder() + "Cradix/Cardix");
        EXPECT_EQ(ctx.IMAGEBAT, dir_.Folder() + "PellBatchProcessor");
        EXPECT_FLOAT_EQ(ctx.CusDevDPI, 300.0f);
        EXPECT_EQ(ctx.CusDevDPIWidth, 2592);
        EXPECT_EQ(ctx.CusDevDPIHeight, 1944);
        // The list comes from the user configuration and the DPI from the working settings, so a
        // change to one of them alone can break this.
        EXPECT_TRUE(std::find(ctx.DPIList.begin(), ctx.DPIList.end(), ctx.DPI) != ctx.DPIList.end());

        // Entry 0 plain; 1 and 2 the plain-page and coloured-page modes colour detection
        // switches to; 3 automatic colour detection.
        const auto& modes = ctx.CaptureModes;
        ASSERT_GE(modes.size(), 4u);
        // A mode built from a name alone has all its switches off, which is what plain means here.
        EXPECT_EQ(modes[0], (CaptureMode{modes[0].ModeName}));
        EXPECT_FALSE(modes[1].DetectClr);
        EXPECT_FALSE(modes[2].DetectClr);
        EXPECT_TRUE(modes[1].Text || modes[1].BackClean);
        EXPECT_TRUE(modes[3].DetectClr);
    }
    // The shipped list is already in the layout the program writes.
    EXPECT_EQ(dir_.Read("cfg/captureMode.xml"), shippedModes);
}

TEST_F(ShippedData, ChineseTextsShowUntilALanguageIsChosen)
{
    CUIConfig ui(dir_.Folder());
    const std::string name = ui.ReadLanguageName();
    EXPECT_FALSE(name.empty());
    // The chosen language has no file of its own, which is why the built-in texts stay in place.
    EXPECT_FALSE(dir_.Exists("lang/" + name + "_UIConfig.mrc"));
    EXPECT_EQ(ui.Text("captureButton"), "拍照");
}

TEST_F(ShippedData, EnglishCoversEveryText)
{
    CUIConfig ui(dir_.Folder());
    ui.LoadLanguage("English");
    // Finds a text that was added to the built-in table but not to the English file: it would keep
    // its Chinese wording, whose UTF-8 bytes are all 0x80 or above.
    for (const UITextEntry& e : BuiltInUITexts()) {
        const std::string& text = ui.Text(e.Key);
        EXPECT_FALSE(text.empty()) << e.Key;
        // Where char is signed, such bytes are negative and would pass the comparison without the
        // cast.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << e.Key << " stayed " << text;
    }
    for (const UITextEntry& e : BuiltInExtraUITexts()) {
        const std::string& text = ui.Text(e.Key);
        // Stricter than the loop above: a text equal to the built-in one fails even if it is plain
        // ASCII.
        EXPECT_TRUE(!text.empty() && text != e.Text) << e.Key;
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << e.Key << " stayed " << text;
    }
    EXPECT_EQ(ui.Text("openFileMenu"), "Open(&O)\tCtrl+O");
}

}  // namespace
}  // namespace pell
