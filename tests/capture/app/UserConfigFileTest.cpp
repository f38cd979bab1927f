/*
 * Checks what CAppContext takes from cfg/UserInfoConfig.xml when it is constructed: the DPI
 * choices, the reference DPI with its image size, the combine settings and the custom resolutions.
 * Each row supplies only the children of the root element and lists the expected fields, defaults
 * included. A new folder for each row keeps the file saved by one context from reaching the next.
 */
#include "capture/app/AppContext.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

TEST(UserConfigFile, ReadRules)
{
    struct Case {
        const char* what;
        std::string body;  // children of "Config"
        std::vector<int> dpis;
        float devDpi;
        IntSize devSize;
        int combinePos, combineState;
        // Follows from the list: 1 as soon as a custom resolution was read, 0 when the group is
        // missing or empty.
        int customEnabled;
        std::vector<IntSize> custom;
    };
    // These choices are replaced as a whole, not extended: a file with 150 and 600 leaves just
    // those two.
    const std::vector<int> kDefaultDpis{100, 150, 200, 300};
    // Missing attributes give 0, so a resolution with only Width 800 is kept as 800 by 0. In the
    // fourth row the DPI list is looked for first, so the CombineConfig before it is passed over
    // and position 1 and state 2 remain. In the last row the text inf gives 0, but Width and
    // Height of the same element are still taken.
    const Case cases[] = {
        {"empty file: defaults", "", kDefaultDpis, 0.0f, {}, 1, 2, 0, {}},
        {"all four groups",
         "<DPIList>\n<DPI>150</DPI>\n<DPI>600</DPI>\n</DPIList>\n"
         "<CusDevDPI Width=\"2592\" Height=\"1944\">296.5</CusDevDPI>\n"
         "<CombineConfig CombinePos=\"3\" CombineState=\"1\"/>\n"
         "<CusResolution>\n<Resolution Width=\"3264\" Height=\"2448\"/>\n<Resolution Width=\"800\"/>\n"
         "</CusResolution>\n",
         {150, 600}, 296.5f, {2592, 1944}, 3, 1, 1, {{3264, 2448}, {800, 0}}},
        {"an empty DPI list keeps the default choices; no resolution clears the switch",
         "<DPIList>\n</DPIList>\n<CusResolution>\n</CusResolution>\n", kDefaultDpis, 0.0f, {}, 1, 2, 0, {}},
        {"an element before one found earlier is not seen",
         "<CombineConfig CombinePos=\"4\" CombineState=\"4\"/>\n<DPIList>\n<DPI>75</DPI>\n</DPIList>\n", {75}, 0.0f,
         {}, 1, 2, 0, {}},
        {"the search goes on after the DPI list's children",
         "<DPIList>\n<DPI>300</DPI>\n<Resolution Width=\"1\" Height=\"1\"/>\n</DPIList>\n"
         "<CusDevDPI Width=\"1600\">x</CusDevDPI>\n",
         {300}, 0.0f, {1600, 0}, 1, 2, 0, {}},
        {"the reference DPI is a decimal number, not inf or nan", "<CusDevDPI Width=\"1\" Height=\"1\">inf</CusDevDPI>\n",
         kDefaultDpis, 0.0f, {1, 1}, 1, 2, 0, {}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempProgramFolder dir;
        dir.Write("cfg/UserInfoConfig.xml", XmlFile("Config", tc.body));
        // No read call is needed, because construction loads the file.
        CAppContext ctx(dir.Folder());
        EXPECT_EQ(ctx.DPIList, tc.dpis);
        EXPECT_FLOAT_EQ(ctx.CusDevDPI, tc.devDpi);
        EXPECT_EQ(ctx.CusDevDPIWidth, tc.devSize.Width);
        EXPECT_EQ(ctx.CusDevDPIHeight, tc.devSize.Height);
        EXPECT_EQ(ctx.CombinePos, tc.combinePos);
        EXPECT_EQ(ctx.CombineState, tc.combineState);
        EXPECT_EQ(ctx.CusResolutionEnabled, tc.customEnabled);
        EXPECT_EQ(ctx.CusResolutions, tc.custom);
    }
}

}  // namespace
}  // namespace pell
