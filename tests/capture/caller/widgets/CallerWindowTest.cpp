// The real main window, offscreen on the demo camera, driven by the caller program
// running beside it (attached, so the window is the one this test holds).

#include "capture/caller/CallerFiles.h"
#include "capture/caller/widgets/CallerLink.h"
#include "capture/mainwnd/ControlIds.h"
#include "tests/capture/mainwnd/widgets/MainWindowFixture.h"
#include "tests/support/ChildProgram.h"

#include <QListWidget>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

// Runs the caller program as a child process beside the real main window and checks what passes
// between the two. A test starts the caller first and the window second, so that the window meets
// a listening caller when it starts. Captures then come back as lines of the caller's output,
// which are compared with ctx_->SessionFiles, and further commands go out through short-lived
// extra processes. Waits made while a window exists use QTest::qWaitFor, which keeps the Qt event
// loop turning so that the window can act in the meantime.
class CallerWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // fs::copy throws when the source is missing or the target already exists, so the program
        // folder must not hold this file yet.
        fs::copy(fs::path(PELL_SOURCE_DIR) / "data" / "filePath.xml", program_.Path() / "filePath.xml");
    }

    // Starts the caller program in `mode`; true once it listens (its files are then
    // written and its path stored).
    bool StartCaller(int mode)
    {
        caller_ = std::make_unique<ChildProgram>(std::vector<std::string>{
            std::string(PELL_INSTALL_DIR) + "/pellcaller", "--mode", std::to_string(mode), "--attach", "--timeout", "240"});
        // The name carries the child's process id, so the endpoint of another caller cannot
        // satisfy the wait.
        const std::string endpoint = user_.Endpoints() + "/pellcaller-" + std::to_string(caller_->Pid());
        // The wait also ends when the child exits, so a caller that fails at start is noticed
        // early; the second check turns that case into false.
        return WaitUntil([&] { return fs::exists(endpoint) || caller_->Exited(); }) && !caller_->Exited();
    }

    // Runs a one-message command of the caller program while the window handles it.
    int Command(const char* flag)
    {
        // The window lives on this thread, so a blocking wait for the child would keep it from
        // handling the command. A command still running after 60 seconds gives -1, otherwise its
        // own exit code is returned.
        ChildProgram command({std::string(PELL_INSTALL_DIR) + "/pellcaller", flag});
        if (!QTest::qWaitFor([&] { return command.Exited().has_value(); }, 60000))
            return -1;
        return *command.Exited();
    }

    // The wait ends at n or more lines, but the result demands exactly n, so a file reported twice
    // fails the test. A caller that exits after writing its n lines still counts as a success.
    bool WaitForCallerLines(size_t n)
    {
        return QTest::qWaitFor([&] { return caller_->OutLines().size() >= n || caller_->Exited(); }, 60000) &&
               caller_->OutLines().size() == n;
    }

    // Set by StartCaller, and null in a test that starts no caller. As a member of the derived
    // class it is destroyed before the members of the base fixture.
    std::unique_ptr<ChildProgram> caller_;
};

TEST_F(CallerWindowTest, ShownModeReportsEachFileAndHoldsTheCaptureButtonsUntilEnabled)
{
    ASSERT_TRUE(StartCaller(0)) << caller_->Errors();
    StartWindow();
    EXPECT_EQ(window_->CallerLink()->Link().Mode(), 0);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window_->testAttribute(Qt::WA_QuitOnClose));  // closing it still ends the program

    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(1));
    ASSERT_TRUE(WaitForCallerLines(1)) << caller_->Errors();
    EXPECT_EQ(caller_->OutLines()[0], ctx_->SessionFiles[0]);
    // Polled, because the button may be disabled only after the caller has printed its line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Control(ctl::Capture)->isEnabled(); }, 60000));
    EXPECT_FALSE(Control(ctl::Burst)->isEnabled());

    EXPECT_EQ(Command("--enable"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control(ctl::Capture)->isEnabled(); }, 60000));
    EXPECT_TRUE(Control(ctl::Burst)->isEnabled());
    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(2));
    ASSERT_TRUE(WaitForCallerLines(2));
    EXPECT_EQ(caller_->OutLines()[1], ctx_->SessionFiles[1]);

    // The caller closes the program; the program says that capturing ends.
    EXPECT_EQ(Command("--close"), 0);
    // Checked without a wait: the window must already be hidden when the close command has
    // finished.
    EXPECT_FALSE(window_->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller_->Exited().has_value(); }, 60000));
    EXPECT_EQ(*caller_->Exited(), 0) << caller_->Errors();
}

TEST_F(CallerWindowTest, CollectingModeHandsOverTheRunsFilesInOrderAtExit)
{
    ASSERT_TRUE(StartCaller(2)) << caller_->Errors();
    StartWindow();
    EXPECT_EQ(window_->CallerLink()->Link().Mode(), 2);
    EXPECT_TRUE(window_->isVisible());
    for (int n = 1; n <= 3; ++n) {
        QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
        ASSERT_TRUE(WaitForEntries(n));
        EXPECT_TRUE(Control(ctl::Capture)->isEnabled());  // nothing held in this mode
    }
    EXPECT_TRUE(caller_->OutLines().empty());  // no file goes out before the end

    window_->OnExit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller_->Exited().has_value(); }, 60000));
    EXPECT_EQ(*caller_->Exited(), 0) << caller_->Errors();
    // Whole lists are compared, so the order and the number of files both count.
    EXPECT_EQ(caller_->OutLines(), ctx_->SessionFiles);
    EXPECT_EQ(ReadFileListFile(program_.File("FileList.xml")), ctx_->SessionFiles);
}

TEST_F(CallerWindowTest, HiddenModeNeverShowsTheWindowAndCapturesAtStart)
{
    ASSERT_TRUE(StartCaller(3)) << caller_->Errors();
    demo_ = std::make_unique<CDemoCameraProvider>(demoPolicy_);
    // The table keeps a plain pointer to the demo provider, and the lambda below passes the table
    // by reference, so both must exist before the window asks for its parts.
    devices_ = std::make_unique<CVideoDeviceTable>(std::vector<ICameraProvider*>{demo_.get()}, nullptr);
    MainWindowParts parts;
    parts.MakeVideo = [this] { return std::make_unique<CVideo>(*ctx_, *devices_); };
    parts.MakeImageControl = [this] { return std::make_unique<CImageControl>(*ctx_, *texts_, watermark_); };
    window_ = std::make_unique<CPellCapdeskDlg>(*ctx_, *texts_, std::move(parts));
    window_->Start();
    EXPECT_TRUE(window_->HiddenForCaller());  // the program does not show it
    // No button is clicked in this test, so this one line comes from the capture made at the
    // start.
    ASSERT_TRUE(WaitForCallerLines(1)) << caller_->Errors();
    EXPECT_EQ(caller_->OutLines()[0], ctx_->SessionFiles.at(0));
    EXPECT_FALSE(window_->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Control(ctl::Capture)->isEnabled(); }, 60000));

    EXPECT_EQ(Command("--close"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller_->Exited().has_value(); }, 60000));
    EXPECT_EQ(*caller_->Exited(), 0) << caller_->Errors();
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(CallerWindowTest, ACameraThatDoesNotStartEndsTheCaptureAtOnce)
{
    ASSERT_TRUE(StartCaller(2)) << caller_->Errors();
    // MakeVideo stays unset, so the window has no way to get a capture engine.
    MainWindowParts parts;  // no engine
    parts.MakeImageControl = [this] { return std::make_unique<CImageControl>(*ctx_, *texts_, watermark_); };
    window_ = std::make_unique<CPellCapdeskDlg>(*ctx_, *texts_, std::move(parts));
    window_->Start();
    // The caller hears at once: an empty list of files, then the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return caller_->Exited().has_value(); }, 60000));
    EXPECT_EQ(*caller_->Exited(), 0) << caller_->Errors();
    EXPECT_TRUE(caller_->OutLines().empty());
    // Checked apart from the next line, so that the empty list is known to come from a file that
    // was written.
    EXPECT_TRUE(fs::is_regular_file(program_.File("FileList.xml")));
    EXPECT_TRUE(ReadFileListFile(program_.File("FileList.xml")).empty());
}

TEST_F(CallerWindowTest, WithoutACallerTheWindowIsTheOperatorsOwn)
{
    StartWindow();
    EXPECT_EQ(window_->CallerLink()->Link().Connected(), 0);
    EXPECT_FALSE(window_->HiddenForCaller());
    EXPECT_FALSE(window_->windowFlags().testFlag(Qt::Tool));
    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(1));
    // With a caller in mode 0 the same click ends with this button disabled; here it stays usable.
    EXPECT_TRUE(Control(ctl::Capture)->isEnabled());
}

}  // namespace
}  // namespace pell::test
