/*
 * Checks how a command line tail of the form language;folder is split, and how it is applied to a
 * CAppContext and a CUIConfig. Splitting and the choice of a language from the locale are tried on
 * their own first, then ApplyCommandLine runs against language files in a temporary program
 * folder. The locale and the documents folder come from environment variables, so the tests change
 * these through scoped objects that restore them on destruction. The environment belongs to the
 * whole process, so these tests must not run on several threads at once.
 */
#include "capture/app/AppContext.h"
#include "capture/app/CommandLine.h"
#include "capture/settings/UIConfig.h"
#include "tests/support/TempProgramFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace pell {
namespace {

using test::TempProgramFolder;
using test::XmlFile;

TEST(CommandLine, Splitting)
{
    // An empty tail still gives one empty field, and a trailing separator gives an empty last one,
    // so "English;" has two fields where "English" has one.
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


// Sets environment variables for its lifetime (null: unset) and puts back what
// was there before.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::vector<std::pair<std::string, const char*>> values)
    {
        // Each old value is saved before its variable is changed. It is copied into a string
        // because the pointer from getenv may no longer be valid after setenv or unsetenv.
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            // A null value removes the variable, which is not the same as setting it to an empty
            // text.
            if (value)
                ::setenv(name.c_str(), value, 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment()
    {
        // Restoring runs backwards, so a name listed twice ends with the value saved first, which
        // is the one from before the constructor.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    // Name and former value in the order of the changes; nullopt means the variable did not exist
    // and has to be unset again.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Points the documents folder at a folder of the test for its lifetime.
class ScopedHome : public ScopedEnvironment {
public:
    // The .config path is a temporary, but it lives until the base constructor has returned, and
    // that constructor is done with the pointers by then.
    explicit ScopedHome(const std::filesystem::path& home)
        : ScopedEnvironment({{"HOME", home.c_str()}, {"XDG_CONFIG_HOME", (home / ".config").c_str()}})
    {
    }
};

// The locale LANG alone (LC_ALL and LC_MESSAGES unset) for its lifetime.
class ScopedLocale : public ScopedEnvironment {
public:
    // LC_ALL and LC_MESSAGES would win over LANG, so they are removed to keep the settings of the
    // machine running the tests out of the result.
    explicit ScopedLocale(const char* lang)
        : ScopedEnvironment({{"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr}, {"LANG", lang}})
    {
    }
};

TEST(CommandLine, LanguageFollowsTheLocaleWhenNoneIsNamed)
{
    // An empty language stands for the built-in Chinese texts. The first variable that is set and
    // not empty decides, in the order LC_ALL, LC_MESSAGES, LANG.
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", ""},
        {nullptr, nullptr, "zh_TW.Big5", ""},
        {nullptr, nullptr, "zh", ""},
        {nullptr, nullptr, "en_GB.UTF-8", "English"},
        {nullptr, nullptr, "de_DE.UTF-8", "English"},
        {nullptr, nullptr, "C.UTF-8", "English"},
        {nullptr, nullptr, nullptr, "English"},
        {nullptr, nullptr, "zu_ZA.UTF-8", "English"},        // Zulu, not Chinese
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", ""},          // messages decide over LANG
        {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "English"},  // LC_ALL over everything
        {"", "", "zh_HK.UTF-8", ""},                          // empty counts as unset
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageForLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");

    // In a Chinese locale the built-in texts stay, even over Language.xml's choice.
    TempProgramFolder dir;
    dir.Write("lang/English_UIConfig.mrc", XmlFile("Setting", "<captureButton>Take picture</captureButton>\n"));
    dir.Write("lang/Language.xml", XmlFile("Setting", "<Language>English</Language>\n"));
    CAppContext ctx(dir.Folder());
    CUIConfig ui(dir.Folder());
    // Makes sure that Language.xml has already selected English, otherwise the switch back to the
    // built-in text below would prove nothing.
    ASSERT_EQ(ui.Text("captureButton"), "Take picture");
    ScopedLocale chinese("zh_CN.UTF-8");
    ApplyCommandLine("", ctx, ui);
    EXPECT_EQ(ui.Text("captureButton"), "拍照");
    // This scope is stacked on the Chinese one, which is still alive. Destruction in reverse order
    // first puts zh_CN back and then the environment from before the test.
    ScopedLocale english("en_US.UTF-8");
    ApplyCommandLine("", ctx, ui);
    EXPECT_EQ(ui.Text("captureButton"), "Take picture");
}

TEST(CommandLine, LanguageAndStorageFolder)
{
    TempProgramFolder dir;
    const std::string scans = (dir.Root() / "scans").string();
    const std::string documents = (dir.Root() / "home/Documents").string();
    // Both folders must really exist, since a folder that is not there is replaced by the
    // documents folder.
    std::filesystem::create_directories(scans);
    std::filesystem::create_directories(documents);
    ScopedHome home(dir.Root() / "home");
    dir.Write("lang/English_UIConfig.mrc", XmlFile("Setting", "<captureButton>Take picture</captureButton>\n"));
    dir.Write("lang/Language.xml", XmlFile("Setting", "<Language>Chinese</Language>\n"));  // no file of its own
    // This is the file name an empty language would lead to. The exit button keeps its built-in
    // text in every row, which shows that the file is not picked up.
    dir.Write("lang/_UIConfig.mrc", XmlFile("Setting", "<exitButton>Quit</exitButton>\n"));

    struct Case {
        std::string tail;
        std::string storedFolder;  // FilePath from cfg/lastSetting.xml
        const char* captureButton;
        const char* exitButton;
        std::string folder;  // FilePath afterwards
    };
    // No language named: the locale's (LANG is set by the fixture below).
    ScopedLocale locale("de_DE.UTF-8");
    // A folder on the command line wins over the stored one and loses its trailing slash, except
    // for the root "/". If the named folder does not exist, the documents folder is used even when
    // the stored folder would be valid: "English;/no/such/folder" with scans stored ends in
    // documents. The stored folder counts only when no folder is named, and it has to exist too.
    const Case cases[] = {
        {"", scans, "Take picture", "退出", scans},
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
        // The rows share one program folder, and the context of the previous row saved its
        // settings there when it was destroyed. Setting the field here makes the row independent
        // of what was just loaded.
        ctx.FilePath = tc.storedFolder;
        ApplyCommandLine(tc.tail, ctx, ui);
        EXPECT_EQ(ui.Text("captureButton"), tc.captureButton);
        EXPECT_EQ(ui.Text("exitButton"), tc.exitButton);
        EXPECT_EQ(ctx.FilePath, tc.folder);
    }
}

}  // namespace
}  // namespace pell
