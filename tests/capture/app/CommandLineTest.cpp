#include "capture/app/AppContext.h"
#include "capture/app/CommandLine.h"
#include "capture/settings/UIConfig.h"
#include "tests/capture/settings/TempProgramFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

TEST(CommandLine, Splitting)
{
    struct Case {
        const char* tail;
        std::vector<std::string> fields;
    } cases[] = {
        {"", {""}},
        {"English", {"English"}},
        {"English;/home/ana/Scans/", {"English", "/home/ana/Scans/"}},
        {"English;", {"English", ""}},
        {"a;b;c", {"a", "b", "c"}},
        {";/home/ana", {";/home/ana"}},             // leading ";": not split at all
        {"a;;b;c", {"a", ";b;c"}},                  // splitting stops at a ";" that starts the rest
        {"English;/srv/a b;x", {"English", "/srv/a b", "x"}},
        {"中文;/数据/扫描", {"中文", "/数据/扫描"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.tail), c.fields) << '"' << c.tail << '"';
}


// Points the documents folder at a folder of the test for its lifetime.
class ScopedHome {
public:
    explicit ScopedHome(const std::filesystem::path& home)
    {
        for (auto& [name, saved] : saved_)
            if (const char* v = std::getenv(name))
                saved = v;
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }
    ~ScopedHome()
    {
        for (auto& [name, saved] : saved_) {
            if (saved)
                ::setenv(name, saved->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

private:
    std::pair<const char*, std::optional<std::string>> saved_[2] = {{"HOME", {}}, {"XDG_CONFIG_HOME", {}}};
};

TEST(CommandLine, LanguageAndStorageFolder)
{
    TempProgramFolder dir;
    const std::string scans = (dir.Root() / "scans").string();
    const std::string documents = (dir.Root() / "home/Documents").string();
    std::filesystem::create_directories(scans);
    std::filesystem::create_directories(documents);
    ScopedHome home(dir.Root() / "home");
    dir.Write("lang/English_UIConfig.mrc", XmlFile("Setting", "<captureButton>Take picture</captureButton>\n"));
    dir.Write("lang/Language.xml", XmlFile("Setting", "<Language>Chinese</Language>\n"));  // no file of its own
    dir.Write("lang/_UIConfig.mrc", XmlFile("Setting", "<exitButton>Quit</exitButton>\n"));

    struct Case {
        std::string tail;
        std::string storedFolder;  // FilePath from cfg/lastSetting.xml
        const char* captureButton;
        const char* exitButton;
        std::string folder;  // FilePath afterwards
    };
    const Case cases[] = {
        {"", scans, "拍照", "Quit", scans},  // the empty language name is tried too
        {"English;" + scans + "/", "/no/such/folder", "Take picture", "退出", scans},
        {"English;" + scans, "/no/such/folder", "Take picture", "退出", scans},
        {";" + scans, documents, "拍照", "退出", documents},  // one field: a language name
        {"English;/no/such/folder", scans, "Take picture", "退出", documents},
        {"English", "/no/such/folder", "Take picture", "退出", documents},
        {"English;" + scans + ";ignored", documents, "Take picture", "退出", scans},
        {"English;;" + scans, scans, "Take picture", "退出", documents},  // field 2 cut before its ";"
        {"English;/", documents, "Take picture", "退出", "/"},
        {"Klingon;" + scans, documents, "拍照", "退出", scans},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE('"' + tc.tail + '"');
        CAppContext ctx(dir.Folder());
        CUIConfig ui(dir.Folder());
        ctx.FilePath = tc.storedFolder;
        ApplyCommandLine(tc.tail, ctx, ui);
        EXPECT_EQ(ui.Text("captureButton"), tc.captureButton);
        EXPECT_EQ(ui.Text("exitButton"), tc.exitButton);
        EXPECT_EQ(ctx.FilePath, tc.folder);
    }
}

}  // namespace
}  // namespace pell
