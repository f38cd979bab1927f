// `--save-settings` against settings files that cannot be read or written: a file
// that exists but is damaged is never replaced (the session's settings go beside it
// as "<file>.new"), and a file that cannot be written ends the run as failed.

#include "platform/picture/Picture.h"
#include "platform/xml/SettingsWriteTarget.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string Content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SettingsWriteTarget, DamagedFilesAreKeptAndTheNewSettingsGoBeside)
{
    TempFolder folder{"pell-settings-target"};
    struct Case {
        const char* what;
        std::optional<std::string> content;  // none: no file
        // True when the file on disk must stay as it is, which moves the target to the same name
        // with ".new" appended.
        bool kept;
    };
    // A missing file may be created in place, but an empty one counts as damaged. Well-formed XML
    // is not enough either: the root must be the one asked for, while a right root without any
    // modes is accepted.
    const Case cases[] = {
        {"no file", std::nullopt, false},
        {"readable", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ModeConfig><Mode>A</Mode></ModeConfig>\n", false},
        {"readable, no modes", "<ModeConfig/>", false},
        {"cut short", "<?xml version=\"1.0\"?>\n<ModeConfig><Mode DetectClr=\"1\">A</Mo", true},
        {"another root", "<LastSetting/>", true},
        {"empty", "", true},
        {"not XML", std::string("\x89PNG\r\n\x1a\n", 8), true},
    };
    for (const Case& c : cases) {
        const fs::path file = folder.Path() / "captureMode.xml";
        // Each case starts without the file of the case before; removing a file that is not there
        // is no error.
        fs::remove(file);
        if (c.content)
            std::ofstream(file, std::ios::binary) << *c.content;
        const SettingsTarget target = SettingsWriteTarget(file, "ModeConfig");
        EXPECT_EQ(target.keptUnreadable, c.kept) << c.what;
        EXPECT_EQ(target.path, c.kept ? fs::path(file.string() + ".new") : file) << c.what;
    }
}

// The command-line program in a private installation, so its settings files can be
// damaged without touching the build's.
class SettingsWriteBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path from = PELL_INSTALL_DIR;
        std::error_code ec;
        // A hard link fails when the two folders are on different file systems, for instance, so
        // the error code is taken and a real copy made instead.
        fs::create_hard_link(from / "pellcapdesk", install.Path() / "pellcapdesk", ec);
        if (ec)
            fs::copy_file(from / "pellcapdesk", install.Path() / "pellcapdesk");
        for (const auto& e : fs::directory_iterator(from))
            if (e.path().extension() == ".so")
                fs::create_symlink(e.path(), install.Path() / e.path().filename());
        // These are real copies, not links, because the tests overwrite and delete files in cfg
        // and must not reach the source tree.
        for (const char* item : {"cfg", "lang"})
            fs::copy(fs::path(PELL_SOURCE_DIR) / "data" / item, install.Path() / item, fs::copy_options::recursive);
        CPicture page(64, 48, 24);
        ASSERT_TRUE(page.Save(picture, PictureFormat::Png));
    }

    // Runs `process` on the picture; returns the exit status, stderr lines in `errors`.
    int Process(bool save, std::vector<std::string>& errors)
    {
        // The variable set in front applies to this one command. Single quotes keep paths with
        // spaces whole, and the error file is truncated by each run, so it holds the messages of
        // the latest run only.
        std::string command = "PELLCAPDESK_DEMO_CAMERA=1 '" + install.File("pellcapdesk") + "' process '" + picture +
                              "' --type png --folder '" + store.Text() + "'" + (save ? " --save-settings" : "") +
                              " >/dev/null 2>'" + install.File("errors") + "'";
        const int raw = std::system(command.c_str());
        errors.clear();
        std::ifstream in(install.File("errors"));
        for (std::string line; std::getline(in, line);)
            errors.push_back(line);
        // std::system returns a wait status, not an exit code. A program ended by a signal gives
        // -1, which matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path Cfg(const char* name) const { return install.Path() / "cfg" / name; }

    TempFolder install{"pell-settings-install"};
    TempFolder store{"pell-settings-store"};
    TempFolder pictures{"pell-settings-in"};
    // Must stay below the folder `pictures`, since members are initialised in order of declaration
    // and this one uses it.
    std::string picture = pictures.File("page.png");
};

TEST_F(SettingsWriteBack, DamagedFilesAreKeptWhateverTheRunSaves)
{
    const std::string damaged = "<?xml version=\"1.0\"?>\n<ModeConfig><Mode DetectClr=\"1\">Text</Mo";
    // Each settings file is damaged in turn, first run without saving and then with it.
    for (const char* name : {"captureMode.xml", "lastSetting.xml"}) {
        SCOPED_TRACE(name);
        std::ofstream(Cfg(name), std::ios::binary | std::ios::trunc) << damaged;
        std::vector<std::string> errors;
        ASSERT_EQ(Process(false, errors), 0);
        EXPECT_EQ(Content(Cfg(name)), damaged);
        EXPECT_FALSE(fs::exists(Cfg(name).string() + ".new")) << "nothing is written without --save-settings";

        // Keeping a damaged file is no failure as long as the settings could be written beside it,
        // so the run still ends with 0.
        ASSERT_EQ(Process(true, errors), 0);
        EXPECT_EQ(Content(Cfg(name)), damaged) << "a damaged file is never written over";
        const std::string beside = Content(Cfg(name).string() + ".new");
        // The replacement must hold the settings that belong to this file, told by the root
        // element.
        EXPECT_NE(beside.find(std::string(name) == "captureMode.xml" ? "<ModeConfig" : "<LastSetting"),
                  std::string::npos)
            << beside;
        // Exactly one message is expected, and it names both the damaged file and the place of the
        // new one.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(".new"), std::string::npos) << errors[0];
        // Removes the damaged file and its replacement, so the next pass has only its own file
        // damaged and the count of one message holds.
        fs::remove(Cfg(name));
        fs::remove(Cfg(name).string() + ".new");
    }
}

TEST_F(SettingsWriteBack, SettingsThatCannotBeWrittenFailTheRun)
{
    // A damaged file is kept and a folder stands where its replacement would go:
    // no user, not even root, can write the settings there.
    std::ofstream(Cfg("lastSetting.xml"), std::ios::trunc) << "<LastSetting><Width>2";
    fs::create_directory(Cfg("lastSetting.xml.new"));
    std::vector<std::string> errors;
    EXPECT_EQ(Process(false, errors), 0) << "without --save-settings nothing is written";
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Process(true, errors), 1);
    // The order matters: first the notice that the damaged file was kept, then the failure to
    // write its replacement.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("was kept"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("cannot write the settings file"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("lastSetting.xml.new"), std::string::npos) << errors[1];
    EXPECT_EQ(Content(Cfg("lastSetting.xml")), "<LastSetting><Width>2");
}

}  // namespace
}  // namespace pell
