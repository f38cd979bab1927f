/*
 * Checks which product settings CAppContext takes from cfg/config.xml and which defaults stay when
 * the file or an element is missing. Each row writes its own file into a new program folder,
 * builds a context and compares the result of ReadProductConfig and the fields. The file is looked
 * through forwards only, so the order of its elements matters.
 */
#include "capture/app/AppContext.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <optional>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

TEST(ProductConfigFile, ReadRules)
{
    struct Case {
        const char* what;
        std::optional<std::string> file;  // whole cfg/config.xml, none: no file
        // 1 means that a file could be read, even if its root is a different one and nothing was
        // taken from it; 0 means that there was none.
        int result;
        const char* title;
        int supportPdf, supportGray, supportPngGif;
        const char* cardTool;  // relative to the program folder
    };
    // In the third row the search for the title moves past SupportPDF, which therefore stays 0,
    // while SupportPNGGIF comes after the title and is found. In the last row " 1 yes" counts as
    // 1, and "off", having no digits, as 0.
    const Case cases[] = {
        {"no file: defaults", {}, 0, "Capdesk", 0, 1, 0, "Cradix/Cardix"},
        {"another root: defaults, file counted as read", XmlFile("Setting", "<SupportPDF>1</SupportPDF>\n"), 1,
         "Capdesk", 0, 1, 0, "Cradix/Cardix"},
        {"an element before one found earlier is not seen",
         XmlFile("Config", "<SupportPDF>1</SupportPDF>\n<ApplicationTitle>柜台扫描</ApplicationTitle>\n"
                           "<SupportPNGGIF>1</SupportPNGGIF>\n"),
         1, "柜台扫描", 0, 1, 1, "Cradix/Cardix"},
        {"grey stays offered without its element",
         XmlFile("Config", "<SupportPNGGIF>0</SupportPNGGIF>\n<SupportPDF>1</SupportPDF>\n"), 1, "Capdesk", 1, 1,
         0, "Cradix/Cardix"},
        {"switches by the leading-digits rule; paths relative to the program folder",
         XmlFile("Config", "<SupportPDF> 1 yes</SupportPDF>\n<SupportGray>off</SupportGray>\n"
                           "<CradixPath>tools/Card Reader</CradixPath>\n"),
         1, "Capdesk", 1, 0, 0, "tools/Card Reader"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        TempProgramFolder dir;
        if (tc.file)
            dir.Write("cfg/config.xml", *tc.file);
        CAppContext ctx(dir.Folder());
        // The constructor has already read the file, so this call also shows that a second read
        // gives the same fields.
        EXPECT_EQ(ctx.ReadProductConfig(), tc.result);
        EXPECT_EQ(ctx.ApplicationTitle, tc.title);
        EXPECT_EQ(ctx.SupportPDF, tc.supportPdf);
        EXPECT_EQ(ctx.SupportGray, tc.supportGray);
        EXPECT_EQ(ctx.SupportPNGGIF, tc.supportPngGif);
        EXPECT_EQ(ctx.SupportDPI, 1);
        // The names are appended without a separator, so Folder() is expected to end with one.
        EXPECT_EQ(ctx.CradixPath, dir.Folder() + tc.cardTool);
        EXPECT_EQ(ctx.PellView, dir.Folder() + "PellView_2012/PellView_2012");
        EXPECT_EQ(ctx.IMAGEBAT, dir.Folder() + "PellBatchProcessor");
    }
}

}  // namespace
}  // namespace pell
