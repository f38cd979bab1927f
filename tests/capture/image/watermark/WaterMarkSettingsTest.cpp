/*
 * Checks the watermark settings file in both directions: saving must give one exact byte sequence
 * that loads back to equal settings, and unusable or missing files must leave the defaults in
 * place. The first two tests work in a temporary folder, the last reads the default file from the
 * source tree.
 */
#include "capture/image/watermark/WaterMarkSettings.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pell::test {
namespace {

TEST(WaterMarkSettings, FileHoldsOneElementWithTheAttributesInOrder)
{
    TempFolder folder;
    WaterMarkSettings s;
    s.enabled = 1;
    s.x = 10;
    s.y = 20;
    s.angle = 45;
    s.mode = 4;
    s.transparent = 30;
    // Holds non-ASCII characters, which must be written as they are, and the markup characters <,
    // >, & and the quote, which must come out as entities.
    s.text = "机密 <50%> & \"copy\"";
    s.addTime = 1;
    s.fontFaceName = "微软雅黑";
    s.color = 16711680;
    const std::string file = folder.File("WaterMarkConfig.xml");
    ASSERT_TRUE(SaveWaterMarkSettings(file, s));
    // The enabled flag is the element's content, the 1 before the closing tag; the other fields
    // are attributes.
    EXPECT_EQ(ReadFileBytes(file),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WaterMarkList>\n<WaterMark x=\"10\" y=\"20\" angle=\"45\" "
              "mode=\"4\" transparent=\"30\" text=\"机密 &lt;50%&gt; &amp; &quot;copy&quot;\" addTime=\"1\" "
              "fontFaceName=\"微软雅黑\" color=\"16711680\">1</WaterMark>\n</WaterMarkList>\n");
    WaterMarkSettings read;
    LoadWaterMarkSettings(file, read);
    EXPECT_EQ(read, s);
}

TEST(WaterMarkSettings, ReadingKeepsDefaultsOrTakesEveryField)
{
    TempFolder folder;
    struct Case {
        const char* text;
        WaterMarkSettings expected;
    };
    WaterMarkSettings sparse;  // element present: missing attributes read as 0 or empty
    sparse.enabled = 1;
    sparse.x = 7;
    sparse.text = "";
    sparse.fontFaceName = "";
    // Fields not set here keep their defaults, so the comparison holds only if those equal the 0 a
    // missing attribute reads as. The x of 7 comes from "7px": the number ends at the first
    // character that is not a digit.
    sparse.mode = 0;
    const Case cases[] = {
        {"not xml at all", WaterMarkSettings{}},
        {"<?xml version=\"1.0\"?><Other><WaterMark x=\"5\">1</WaterMark></Other>", WaterMarkSettings{}},
        {"<?xml version=\"1.0\"?><WaterMarkList></WaterMarkList>", WaterMarkSettings{}},
        {"<?xml version=\"1.0\"?><WaterMarkList><WaterMark x=\"7px\">1</WaterMark></WaterMarkList>", sparse},
    };
    for (const Case& c : cases) {
        const std::string file = folder.File("w.xml");
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before it is loaded. Each case overwrites the previous one.
        std::ofstream(file) << c.text;
        WaterMarkSettings read;
        LoadWaterMarkSettings(file, read);
        EXPECT_EQ(read, c.expected) << c.text;
    }
    WaterMarkSettings untouched;
    LoadWaterMarkSettings(folder.File("missing.xml"), untouched);
    EXPECT_EQ(untouched, WaterMarkSettings{});
}

TEST(WaterMarkSettings, ShippedDefaultFileGivesTheDefaults)
{
    WaterMarkSettings read;
    // Starts away from the defaults, so a load that silently did nothing would fail the
    // comparison.
    read.enabled = 1;
    read.text = "changed";
    LoadWaterMarkSettings(PELL_SOURCE_DIR "/data/cfg/WaterMarkConfig.xml", read);
    EXPECT_EQ(read, WaterMarkSettings{});
}

}  // namespace
}  // namespace pell::test
