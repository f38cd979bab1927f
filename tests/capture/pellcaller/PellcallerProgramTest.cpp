// The caller program and the real capture program, run from a private copy of the
// installation on the demo camera, offscreen, each test with its own runtime and
// configuration folders.

#include "capture/app/AppContext.h"
#include "capture/caller/CallerFiles.h"
#include "capture/pellcaller/CallerOptions.h"
#include "platform/picture/Picture.h"
#include "platform/registry/RegistryStore.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/PrivateUserFolders.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace pell {
namespace {

namespace fs = std::filesystem;

// Each test gets its own installation, store and user folders, because the members are built anew
// for each fixture object. They are destroyed in reverse order, so store_ and install_ go before
// user_.
class PellcallerProgram : public testing::Test {
protected:
    void SetUp() override
    {
        // The install folder supplies the programs and libraries, while the data items further
        // down come from the source tree.
        const fs::path from = PELL_INSTALL_DIR;
        // Programs find their folder through their own path: hard links keep it here.
        for (const char* program : {"PellCapdesk", "pellcaller"}) {
            std::error_code ec;
            // A hard link cannot cross file systems. The error_code overload reports that without
            // throwing, and the program is then copied instead, which keeps it inside the private
            // folder just as well.
            fs::create_hard_link(from / program, install_ / program, ec);
            if (ec)
                fs::copy_file(from / program, install_ / program);
        }
        // Only names that end in .so match: a name such as libx.so.1 has the extension .1 and is
        // passed over.
        for (const auto& e : fs::directory_iterator(from))
            if (e.path().extension() == ".so")
                fs::create_symlink(e.path(), install_ / e.path().filename());
        for (const char* item : {"cfg", "lang", "icons", "PDF.bmp", "Security.png", "snap.wav", "filePath.xml"})
            fs::copy(fs::path(PELL_SOURCE_DIR) / "data" / item, install_ / item, fs::copy_options::recursive);
        // create_directory does not fail when the folder already exists, so this line only
        // guarantees that it is there.
        fs::create_directory(store_.Path());
        {
            // The inner block destroys the context before SetUp returns, so no test starts a
            // program while this context still exists.
            CAppContext ctx(install_.Text() + "/");
            ctx.FilePath = store_.Text();
            ctx.Width = 640;
            ctx.Height = 480;
            ctx.FileType = 0;  // bmp: black-and-white stays one bit per pixel
            ctx.ColorType = 0;
            ctx.AdjustSkew = 0;
            ctx.NameType = 0;
            ctx.CusName = "IMG";
        }
        ::setenv("PELLCAPDESK_DEMO_CAMERA", "1", 1);
    }

    std::string Caller() const { return install_.File("pellcaller"); }
    // The tests take an entry named PellCapdesk in the endpoint folder as the sign that a capture
    // program is there to receive commands.
    bool ProgramEndpointGone() const { return !fs::exists(user_.Endpoints() + "/PellCapdesk"); }

    test::PrivateUserFolders user_;
    TempFolder install_{"pell-install"};
    TempFolder store_{"pell-store"};
};

TEST_F(PellcallerProgram, ModeOneCapturesOnceUnattendedPrintsThePathAndEverythingEnds)
{
    std::string out;
    // The exit code comes back only once the caller has ended, so everything checked below is the
    // state after the run.
    ASSERT_EQ(test::RunProgram({Caller(), "--mode", "1", "--color", "bw", "--timeout", "120"}, &out), 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    // The output must be one path and one newline. With the last character cut off, a newline
    // still found in the rest would mean a second path was printed.
    const std::string path = out.substr(0, out.size() - 1);
    EXPECT_EQ(path.find('\n'), std::string::npos) << out;  // exactly one file
    EXPECT_EQ(fs::path(path).parent_path(), store_.Path());
    CPicture picture;
    ASSERT_TRUE(picture.Load(path));
    EXPECT_EQ(picture.GetBpp(), 1);  // the caller's colour type applied

    // The capture program closed by itself, and the caller left no trace.
    EXPECT_TRUE(ProgramEndpointGone());
    // The key has to be found first. Without it, the absent value checked next would prove nothing
    // about the caller having removed it.
    const auto key = ReadRegistryKeyPath(install_.Text() + "/");
    ASSERT_TRUE(key);
    EXPECT_FALSE(CRegistryStore().Read(*key, kDataSourceValue));
    // Any entry still in the endpoint folder fails the test, with its path in the message,
    // whichever program made it.
    for (const auto& e : fs::directory_iterator(user_.Endpoints()))
        ADD_FAILURE() << "left behind: " << e.path();
}

TEST_F(PellcallerProgram, HiddenModeWaitsForReloadAndCloseFromOtherCallers)
{
    // This caller stays alive in the background while the further callers below run to their end
    // one after the other.
    test::ChildProgram caller({Caller(), "--mode", "3", "--timeout", "240"});
    ASSERT_TRUE(caller.Started());
    // The wait also ends when the caller exits, so an early failure does not use up the two
    // minutes. The line count asserted afterwards tells the two cases apart.
    ASSERT_TRUE(test::WaitUntil([&] { return caller.OutLines().size() == 1 || caller.Exited(); }, 120000))
        << caller.Errors();
    ASSERT_EQ(caller.OutLines().size(), 1u) << caller.Errors();

    // 206: the configuration is read again and, unattended, one more capture starts.
    EXPECT_EQ(test::RunProgram({Caller(), "--reload"}), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return caller.OutLines().size() == 2 || caller.Exited(); }, 120000))
        << caller.Errors();
    const auto lines = caller.OutLines();
    ASSERT_EQ(lines.size(), 2u);
    // Different paths show that the second capture got a name of its own and did not replace the
    // first file.
    EXPECT_NE(lines[0], lines[1]);
    for (const std::string& l : lines)
        EXPECT_TRUE(fs::is_regular_file(l)) << l;

    // The command returns on its own, before the waiting caller has necessarily ended, hence the
    // separate wait for the exit code.
    EXPECT_EQ(test::RunProgram({Caller(), "--close"}), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return caller.Exited().has_value(); }, 60000));
    EXPECT_EQ(*caller.Exited(), 0) << caller.Errors();
    EXPECT_EQ(caller.Errors().find("pellcaller:"), std::string::npos) << caller.Errors();  // it closed by itself
    EXPECT_TRUE(ProgramEndpointGone());
    // Nobody is left to receive a command.
    EXPECT_EQ(test::RunProgram({Caller(), "--enable"}), 1);
}

TEST_F(PellcallerProgram, ShownModeEndsWithTheWindowWhenTheCallerClosesIt)
{
    test::ChildProgram caller({Caller(), "--mode", "0", "--timeout", "240"});
    ASSERT_TRUE(caller.Started());
    // This mode prints no path to wait for, so the endpoint is the sign of readiness. A command
    // sent earlier could find no receiver and return 1, as the end of the hidden mode test shows.
    ASSERT_TRUE(test::WaitUntil([&] { return fs::exists(user_.Endpoints() + "/PellCapdesk") || caller.Exited(); }))
        << caller.Errors();
    EXPECT_EQ(test::RunProgram({Caller(), "--enable"}), 0);
    EXPECT_EQ(test::RunProgram({Caller(), "--close"}), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return caller.Exited().has_value(); }, 120000));
    EXPECT_EQ(*caller.Exited(), 0) << caller.Errors();
    // No page was captured in this run, so no path may appear on the output.
    EXPECT_TRUE(caller.OutLines().empty());
    // The program ended with its window, not because it was asked a second time.
    EXPECT_EQ(caller.Errors().find("pellcaller:"), std::string::npos) << caller.Errors();
    EXPECT_TRUE(ProgramEndpointGone());
}

TEST(PellcallerOptions, ParsesModesColoursAndCommands)
{
    // The action and mode columns count only in rows whose ok is true. For a refused command line
    // the loop compares nothing beyond the presence of an error text.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        CallerOptions::Action action;
        int mode;
    } cases[] = {
        {{"--mode", "1"}, true, CallerOptions::Action::Run, 1},
        {{"--mode", "0", "--color", "grey", "--rotate", "2", "--timeout", "30", "--attach"}, true,
         CallerOptions::Action::Run, 0},
        {{"--enable"}, true, CallerOptions::Action::Enable, -1},
        {{"--close"}, true, CallerOptions::Action::Close, -1},
        {{"--reload"}, true, CallerOptions::Action::Reload, -1},
        {{}, false, CallerOptions::Action::Run, -1},
        {{"--mode", "4"}, false, CallerOptions::Action::Run, -1},
        {{"--mode", "1x"}, false, CallerOptions::Action::Run, -1},
        {{"--mode"}, false, CallerOptions::Action::Run, -1},
        {{"--mode", "1", "--color", "red"}, false, CallerOptions::Action::Run, 1},
        {{"--mode", "1", "--timeout", "0"}, false, CallerOptions::Action::Run, 1},
        {{"--enable", "--close"}, false, CallerOptions::Action::Close, -1},
        {{"--mode", "1", "--close"}, false, CallerOptions::Action::Close, 1},
        {{"--frobnicate"}, false, CallerOptions::Action::Run, -1},
    };
    for (const Case& c : cases) {
        const ParsedCallerOptions p = ParseCallerOptions(c.args);
        // The label is the first argument and the number of arguments: --mode 1 becomes
        // "--mode…2". An empty list needs its own text because args[0] would not exist.
        const std::string label = c.args.empty() ? "(none)" : c.args[0] + "…" + std::to_string(c.args.size());
        EXPECT_EQ(p.Error.empty(), c.ok) << label << ": " << p.Error;
        // After an error the options are left unchecked, so a refused row says nothing about how
        // far the parser had got.
        if (!c.ok)
            continue;
        EXPECT_EQ(p.Options.What, c.action) << label;
        EXPECT_EQ(p.Options.Mode, c.mode) << label;
    }
    // Index 1 is the row that sets every value option and --attach, so a row inserted before it
    // would break these checks. The colour grey arrives as type 1.
    const CallerOptions full = ParseCallerOptions(cases[1].args).Options;
    EXPECT_EQ(full.ColorType, 1);
    EXPECT_EQ(full.RotateMode, 2);
    EXPECT_EQ(full.TimeoutSeconds, 30);
    EXPECT_TRUE(full.Attach);
}

}  // namespace
}  // namespace pell
