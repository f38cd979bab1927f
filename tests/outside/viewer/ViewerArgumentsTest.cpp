/*
 * Checks how command-line text becomes a list of file paths: ParseFileList splits one text into
 * entries, and FilesFromArguments does so for several arguments and joins the results in order.
 * Semicolons separate entries except inside quotes, and blanks are kept inside quotes but trimmed
 * around unquoted entries.
 */
#include "outside/viewer/ViewerArguments.h"

#include <gtest/gtest.h>

namespace pell::viewer {
namespace {

using Files = std::vector<std::string>;

TEST(ViewerArguments, ListsAsTheCaptureProgramBuildsThemAndAsTypedByHand)
{
    struct Case {
        const char* name;
        std::string text;
        Files files;
    } cases[] = {
        {"one file", "\"/s/a.jpg\";", {"/s/a.jpg"}},
        {"four files", "\"/s/1.jpg\";\"/s/2.png\";\"/s/3.tif\";\"/s/4.pdf\";",
         {"/s/1.jpg", "/s/2.png", "/s/3.tif", "/s/4.pdf"}},
        {"blanks inside names", "\"/my scans/page 1.jpg\";\" lead.png\";", {"/my scans/page 1.jpg", " lead.png"}},
        {"semicolons inside quoted names", "\"/s/a;b.jpg\";\"/s/;.png\";", {"/s/a;b.jpg", "/s/;.png"}},
        {"no closing semicolon", "\"/s/a.jpg\";\"/s/b.jpg\"", {"/s/a.jpg", "/s/b.jpg"}},
        {"blanks between entries", "  \"/s/a.jpg\" ;  \"/s/b.jpg\" ; ", {"/s/a.jpg", "/s/b.jpg"}},
        {"a plain path with blanks is one file", "/home/u/my page.jpg", {"/home/u/my page.jpg"}},
        {"unquoted entries split at semicolons", "/s/a.jpg; /s/b.jpg ;", {"/s/a.jpg", "/s/b.jpg"}},
        {"empty entries skipped", ";;\"\";\"/s/a.jpg\";;", {"/s/a.jpg"}},
        {"unterminated quote runs to the end", "\"/s/a.jpg\";\"/s/b c.jpg", {"/s/a.jpg", "/s/b c.jpg"}},
        {"non-ASCII names", "\"/扫描/第一页.jpg\";", {"/扫描/第一页.jpg"}},
        {"nothing", "", {}},
        {"only separators", " ; ;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole vectors are compared, so order matters and a stray empty entry fails the case.
        EXPECT_EQ(ParseFileList(c.text), c.files);
    }
}

TEST(ViewerArguments, EveryArgumentIsAList)
{
    // The second argument has a blank but no quotes or semicolon, so it stays one path.
    EXPECT_EQ(FilesFromArguments({"\"/s/a.jpg\";\"/s/b.jpg\";", "/s/c d.png"}),
              (Files{"/s/a.jpg", "/s/b.jpg", "/s/c d.png"}));
    EXPECT_TRUE(FilesFromArguments({}).empty());
}

}  // namespace
}  // namespace pell::viewer
