// The caller link on its own: a recording window and channel, the link's files in
// a temporary program folder and a temporary key store.

#include "capture/app/AppContext.h"
#include "capture/caller/TwainControl.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pell {
namespace {

namespace fs = std::filesystem;

// One message to the caller. The defaulted comparison lets whole lists of messages be compared, so
// order and surplus messages count too.
struct Sent {
    std::string Target;
    int Code;
    std::string Text;
    bool operator==(const Sent&) const = default;
};

// Keeps messages in the order they were sent and reports success for them, so failing sends are
// not covered here.
class RecordingChannel : public ICallerChannel {
public:
    int Send(const std::string& target, int code, const std::string& text) override
    {
        sent.push_back({target, code, text});
        return 1;
    }
    std::vector<Sent> sent;
};

// Writes down the window calls as short words in one list, which shows their order across
// different methods. SnapImage returns a result the test can choose, to see whether it is passed
// on.
class RecordingWindow : public ITwainShowWindow {
public:
    void HideWnd() override { calls.push_back("hide"); }
    void ShowWnd(int) override { calls.push_back("show"); }
    int SnapImage() override
    {
        calls.push_back("snap");
        return snapResult;
    }
    void EnableSnap(int flag) override { calls.push_back(flag ? "enable" : "disable"); }
    void CloseWnd() override { calls.push_back("close"); }
    std::vector<std::string> calls;
    int snapResult = 1;
};

void WriteText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is fully written
    // before the code under test reads it.
    std::ofstream(file) << text;
}

// Builds the mode file; further elements are placed inside the same root element after the mode.
std::string ShowMode(int mode, const std::string& more = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cfg>\n<ShowMode>" + std::to_string(mode) + "</ShowMode>\n" +
           more + "</cfg>\n";
}

constexpr const char* kNames = "<cfg><Name>caller-7</Name><m_strImgExe>scan</m_strImgExe></cfg>";

class TwainControlTest : public testing::Test {
public:
    // Also run again by table tests, for a fresh link on fresh files.
    void SetUp() override
    {
        program_ = std::make_unique<TempFolder>("pell-program");
        ctx_ = std::make_unique<CAppContext>(program_->Text() + "/");
        // Keeps the context from writing settings when it is destroyed. On a repeated SetUp its
        // program folder has already been replaced by then.
        ctx_->SaveOnExit = false;
        WriteText(program_->Path() / "filePath.xml", "<cfg><regPath>Software/Pell/PellTWAIN</regPath></cfg>");
        source_ = (sourceFolder_ / "pell.ds").string();
        // An earlier table case may have left a folder under this name, or nothing at all;
        // remove_all copes with both.
        fs::remove_all(source_);
        WriteText(source_, "ds");
        // Also repairs the value after cases that removed it or pointed it elsewhere. ShowMode.xml
        // is not reset here, so a later round finds the previous one until it writes its own.
        registry_.Write("Software/Pell/PellTWAIN", "Path_TWAINDS", source_);
        WriteText(sourceFolder_ / "cfgInfo.xml", kNames);
        channel_.sent.clear();
        // Assigning a fresh window clears the calls and the snap result but keeps the object's
        // address.
        window_ = RecordingWindow();
        link_ = std::make_unique<CTwainControl>(*ctx_, channel_, registry_);
        link_->SetWindow(&window_);
    }

    // The mode file has to be written first, because ConnectCaller reads it during the call.
    int Connect(int mode, const std::string& more = "")
    {
        WriteText(sourceFolder_ / "ShowMode.xml", ShowMode(mode, more));
        return link_->ConnectCaller();
    }

    TempFolder sourceFolder_{"pell-source"};
    TempFolder registryRoot_{"pell-registry"};
    // Built from the path of registryRoot_, so it must stay declared after it.
    CRegistryStore registry_{registryRoot_.Path()};
    std::unique_ptr<TempFolder> program_;
    std::unique_ptr<CAppContext> ctx_;
    std::string source_;
    RecordingChannel channel_;
    RecordingWindow window_;
    // Declared last and therefore destroyed first, before the context, channel and window it works
    // with.
    std::unique_ptr<CTwainControl> link_;
};

// Breaks one link of the chain per case and expects the same outcome: no connection, no mode,
// untouched window and settings, and silence when files are reported or capturing ends.
TEST_F(TwainControlTest, WithoutADataSourceTheProgramRunsForTheOperatorAlone)
{
    struct Case {
        const char* what;
        std::function<void(TwainControlTest&)> breakIt;
    } cases[] = {
        {"no filePath.xml", [](TwainControlTest& t) { fs::remove(t.program_->Path() / "filePath.xml"); }},
        {"no value", [](TwainControlTest& t) { t.registry_.Remove("Software/Pell/PellTWAIN", "Path_TWAINDS"); }},
        {"value under another key",
         [](TwainControlTest& t) {
             WriteText(t.program_->Path() / "filePath.xml", "<cfg><regPath>Software/Other</regPath></cfg>");
         }},
        {"no data-source file", [](TwainControlTest& t) { fs::remove(t.source_); }},
        {"a folder in its place",
         [](TwainControlTest& t) {
             fs::remove(t.source_);
             fs::create_directory(t.source_);
         }},
        {"a path longer than the store allows",
         [](TwainControlTest& t) {
             // The folder name alone has 250 characters, which with the file name and separators
             // brings the path to over 259.
             const fs::path deep = t.sourceFolder_ / std::string(250, 'd') / "pell.ds";
             WriteText(deep, "ds");
             t.registry_.Write("Software/Pell/PellTWAIN", "Path_TWAINDS", deep.string());
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.breakIt(*this);
        // This file is valid and would hide the window and change ColorType if it were applied, so
        // the checks below show that it was not read.
        WriteText(sourceFolder_ / "ShowMode.xml", ShowMode(1, "<ColorType>0</ColorType>"));
        EXPECT_EQ(link_->ConnectCaller(), 0) << c.what;
        EXPECT_EQ(link_->Connected(), 0) << c.what;
        EXPECT_EQ(link_->Mode(), -1) << c.what;
        EXPECT_EQ(ctx_->ColorType, 0) << c.what;
        EXPECT_TRUE(window_.calls.empty()) << c.what;
        link_->ReportFile("/tmp/a.jpg");
        link_->EndCapture();
        EXPECT_TRUE(channel_.sent.empty()) << c.what;
        window_.calls.clear();
    }
}

// Code 203 carries a saved file's path and 205 says that capturing ends. Mode 1 does both after
// one file and closes the window; mode 3 stays hidden but open. Mode 2 is silent per file, because
// it reports its files together at the end. The unknown mode 7 still connects, hides the window
// and reports nothing.
TEST_F(TwainControlTest, TheModeDecidesTheWindowAndWhatEachSavedFileSends)
{
    const std::string path = "/home/ann/scans/IMG_0001.jpg";
    const Sent saved{"caller-7", 203, path}, ends{"caller-7", 205, ""};
    struct Case {
        int mode;
        std::vector<std::string> atConnect;
        std::vector<Sent> sent;
        std::vector<std::string> afterFile;
    } cases[] = {
        {0, {"show"}, {saved}, {"disable"}},
        {1, {"hide"}, {saved, ends}, {"disable", "close"}},
        {2, {"show"}, {}, {}},
        {3, {"hide"}, {saved}, {"disable"}},
        {7, {"hide"}, {}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        EXPECT_EQ(Connect(c.mode), 1);
        EXPECT_EQ(link_->Mode(), c.mode);
        EXPECT_EQ(window_.calls, c.atConnect) << c.mode;
        // Drops the calls made while connecting, so the next comparison sees those of ReportFile
        // alone.
        window_.calls.clear();
        link_->ReportFile(path);
        EXPECT_EQ(channel_.sent, c.sent) << c.mode;
        EXPECT_EQ(window_.calls, c.afterFile) << c.mode;
    }
}

TEST_F(TwainControlTest, StartupCapturesOnlyInTheUnattendedModes)
{
    for (int mode : {0, 1, 2, 3}) {
        SetUp();
        Connect(mode);
        window_.calls.clear();
        // A failing capture tells the two paths apart: the unattended modes pass on the 0 from
        // SnapImage, while the others return 1 without capturing.
        window_.snapResult = 0;
        const bool unattended = mode == 1 || mode == 3;
        EXPECT_EQ(link_->StartupOver(), unattended ? 0 : 1) << mode;
        EXPECT_EQ(window_.calls, unattended ? std::vector<std::string>{"snap"} : std::vector<std::string>{}) << mode;
    }
    // The files are all in place from the last round, so the missing window is the one reason for
    // both zeros.
    CTwainControl windowless(*ctx_, channel_, registry_);
    EXPECT_EQ(windowless.ConnectCaller(), 0);
    EXPECT_EQ(windowless.StartupOver(), 0);
}

// The colour in the file is not the index used in ColorType. File colour 0 becomes index 2 when
// grey is offered and 1 when it isn't; colour 1 becomes 1, and colour 2 becomes 0.
TEST_F(TwainControlTest, ColourAndRotationComeFromTheFileOnlyInTheUnattendedAndCollectingModes)
{
    struct Case {
        int mode;
        int colour;
        int supportGray;
        int colourType;  // expected ColorType after connecting (starts at 0)
        int rotate;      // expected RotateMode (file says 2)
    } cases[] = {
        {0, 0, 1, 0, 0},  // mode 0 never changes them
        {1, 0, 1, 2, 2},  // black-and-white is the third entry with grey offered
        {1, 0, 0, 1, 2},  // … the second without
        {2, 1, 1, 1, 2},
        {3, 1, 0, 0, 2},  // no grey entry: unchanged
        {3, 2, 1, 0, 2},
        {1, 9, 1, 0, 2},  // unknown colour: unchanged
    };
    for (const Case& c : cases) {
        SetUp();
        // Must be set before connecting, since the colour is translated during that call.
        ctx_->SupportGray = c.supportGray;
        ctx_->ColorType = 0;
        Connect(c.mode, "<ColorType>" + std::to_string(c.colour) + "</ColorType>\n<RotateMode>2</RotateMode>\n");
        EXPECT_EQ(ctx_->ColorType, c.colourType) << c.mode << "/" << c.colour;
        EXPECT_EQ(ctx_->RotateMode, c.rotate) << c.mode << "/" << c.colour;
    }
}

TEST_F(TwainControlTest, CallerNamesAreTakenOnlyWhenBothArePresent)
{
    struct Case {
        const char* file;
        bool namesTaken;
    } cases[] = {
        {kNames, true},
        {"<cfg><Name>caller-7</Name></cfg>", false},
        {"<cfg><Name>caller-7</Name><m_strImgExe></m_strImgExe></cfg>", false},
        {"<cfg><Name></Name><m_strImgExe>scan</m_strImgExe></cfg>", false},
        {"<other><Name>caller-7</Name><m_strImgExe>scan</m_strImgExe></other>", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SetUp();
        // Written after SetUp, which puts the complete names back, and before Connect, which reads
        // them. The link is new in each round, so names from an earlier case can't linger.
        WriteText(sourceFolder_ / "cfgInfo.xml", c.file);
        EXPECT_EQ(Connect(0), 1) << c.file;
        EXPECT_EQ(link_->Target().Name, c.namesTaken ? "caller-7" : "") << c.file;
        link_->ReportFile("/tmp/a.jpg");
        // The mode applies all the same; only the message has nowhere to go.
        EXPECT_EQ(channel_.sent.size(), c.namesTaken ? 1u : 0u) << c.file;
        EXPECT_EQ(window_.calls.back(), "disable") << c.file;
    }
}

TEST_F(TwainControlTest, AMissingShowModeFileLeavesTheModeAndHidesTheWindow)
{
    // Connects without the Connect helper, which would write the missing file. The link still
    // counts as connected, because the data source itself was found.
    EXPECT_EQ(link_->ConnectCaller(), 1);
    EXPECT_EQ(link_->Mode(), -1);
    EXPECT_EQ(window_.calls, std::vector<std::string>{"hide"});
    // Known once, a mode stays when the file goes away.
    Connect(3);
    fs::remove(sourceFolder_ / "ShowMode.xml");
    link_->ConnectCaller();
    EXPECT_EQ(link_->Mode(), 3);
}

TEST_F(TwainControlTest, CollectingModeSendsTheRunsFilesInOrderWhenCapturingEnds)
{
    Connect(2);
    // The third name has a space and non-ASCII characters, which must survive writing and reading
    // the list.
    ctx_->SessionFiles = {"/s/IMG_0001.jpg", "/s/IMG_0002.pdf", "/s/扫描 3.png"};
    link_->EndCapture();
    const std::string list = program_->File("FileList.xml");
    ASSERT_EQ(channel_.sent.size(), 2u);
    // The list message has to come before the end message; its text is the path of the list file,
    // not the files themselves.
    EXPECT_EQ(channel_.sent[0], (Sent{"caller-7", 207, list}));
    EXPECT_EQ(channel_.sent[1], (Sent{"caller-7", 205, ""}));
    EXPECT_EQ(ReadFileListFile(list), ctx_->SessionFiles);

    // Ending twice (an engine that failed at start, then the exit) lists no file twice.
    ctx_->SessionFiles.push_back("/s/IMG_0004.jpg");
    link_->EndCapture();
    // The list is written anew rather than appended to: four entries are expected, not 3 + 4 = 7.
    EXPECT_EQ(ReadFileListFile(list), ctx_->SessionFiles);

    // The other modes only say that capturing ends.
    SetUp();
    Connect(0);
    link_->EndCapture();
    EXPECT_EQ(channel_.sent, std::vector<Sent>{(Sent{"caller-7", 205, ""})});
}

TEST_F(TwainControlTest, CallerMessagesEnableCloseAndReload)
{
    Connect(0);
    window_.calls.clear();
    EXPECT_EQ(link_->OnCallerMessage(204, 0), 1);
    EXPECT_EQ(link_->OnCallerMessage(205, 0), 1);
    // 203 goes from the program to the caller. Received from outside it returns 0 and leaves no
    // trace in the window calls.
    EXPECT_EQ(link_->OnCallerMessage(203, 0), 0);  // not a message for the program
    EXPECT_EQ(link_->OnCallerMessage(0, 0), 0);
    EXPECT_EQ(window_.calls, (std::vector<std::string>{"enable", "close"}));

    // 206 reads the files again: now unattended, hidden, and one capture at once.
    window_.calls.clear();
    // Both files change before message 206, so one reload has to bring in the new mode and the new
    // caller name.
    WriteText(sourceFolder_ / "ShowMode.xml", ShowMode(3, "<ColorType>0</ColorType>"));
    WriteText(sourceFolder_ / "cfgInfo.xml", "<cfg><Name>caller-8</Name><m_strImgExe>scan</m_strImgExe></cfg>");
    EXPECT_EQ(link_->OnCallerMessage(206, 0), 1);
    EXPECT_EQ(link_->Mode(), 3);
    EXPECT_EQ(ctx_->ColorType, 2);
    EXPECT_EQ(window_.calls, (std::vector<std::string>{"hide", "snap"}));
    link_->ReportFile("/tmp/b.jpg");
    // The name caller-8 shows that the target was replaced along with the mode.
    EXPECT_EQ(channel_.sent.back(), (Sent{"caller-8", 203, "/tmp/b.jpg"}));

    // Back to a shown mode: no capture.
    window_.calls.clear();
    WriteText(sourceFolder_ / "ShowMode.xml", ShowMode(2));
    link_->OnCallerMessage(206, 0);
    EXPECT_EQ(window_.calls, std::vector<std::string>{"show"});
}

TEST(CallerFiles, WrittenFilesReadBackAndTheFolderOfADataSourceKeepsItsSlash)
{
    TempFolder folder;
    ShowModeSettings s;
    s.Mode = 1;
    s.RotateMode = 3;  // no colour: the program keeps its own
    ASSERT_TRUE(WriteShowModeFile(folder.Text(), s));
    // Written with a folder that has no trailing slash and read with one, so both forms must lead
    // to the same file.
    const auto read = ReadShowModeFile(folder.Text() + "/");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Mode, 1);
    // A setting left out when writing comes back as absent, not as 0, which would be a colour of
    // its own.
    EXPECT_FALSE(read->ColorType);
    EXPECT_EQ(read->RotateMode, 3);
    ASSERT_TRUE(WriteCfgInfoFile(folder.Text(), {"a", "b"}));
    EXPECT_EQ(ReadCfgInfoFile(folder.Text())->m_strImgExe, "b");

    std::ofstream(folder / "ShowMode.xml") << "<cfg><ColorType>1</ColorType></cfg>";
    EXPECT_FALSE(ReadShowModeFile(folder.Text()));  // no mode: nothing changes

    // The slash stays so that a file name can be appended directly. A bare file name has no folder
    // part and gives an empty text.
    EXPECT_EQ(DataSourceFolder("/home/ann/ds/pell.ds"), "/home/ann/ds/");
    EXPECT_EQ(DataSourceFolder("pell.ds"), "");
    EXPECT_TRUE(ReadFileListFile(folder.File("missing.xml")).empty());
}

}  // namespace
}  // namespace pell
