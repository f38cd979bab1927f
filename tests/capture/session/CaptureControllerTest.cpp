/*
 * Follows one capture through CCaptureController. Prepare turns a command into temporary settings,
 * BeginCapture writes them into the shared CAppContext and takes the busy flag, and OnFileSaved
 * decides what happens to the saved file. RestoreSettings then puts the context back, and
 * OnCaptureDone frees the flag and words a failure. The tests set the context directly, and the
 * controller works on that same object.
 */
#include "capture/session/CaptureController.h"

#include "capture/app/AppContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace pell {
namespace {

// Gives each test a fresh context with its own folder. FileType and ColorType are positions in the
// lists below: 1 is jpg and 0 is the first colour.
class CaptureControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test processes running side by side out of each other's folder.
        dir_ = std::filesystem::path(testing::TempDir()) / ("capctl_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        ctx_ = std::make_unique<CAppContext>(dir_.string() + "/");
        ctx_->FileType = 1;
        ctx_->ColorType = 0;
        ctx_->NameType = 1;
    }
    void TearDown() override
    {
        // The context goes first, while the folder it was given still exists.
        ctx_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<CAppContext> ctx_;
    // With and without gif, pdf moves between 5 and 4; with and without grey, black and white
    // moves between 2 and 1. This shows that the numbers are looked up and not fixed.
    const std::vector<std::string> typesWithGif_{"bmp", "jpg", "tif", "png", "gif", "pdf"};
    const std::vector<std::string> typesNoGif_{"bmp", "jpg", "tif", "png", "pdf"};
    const std::vector<std::string> coloursWithGrey_{"彩色", "灰度", "黑白"};
    const std::vector<std::string> coloursNoGrey_{"彩色", "黑白"};
};

TEST_F(CaptureControllerTest, CommandsChooseTheirOverrides)
{
    CCaptureController c(*ctx_);
    struct Case {
        CaptureCommand command;
        const std::vector<std::string>& types;
        const std::vector<std::string>& colours;
        CaptureOverrides expected;
    } cases[] = {
        {CaptureCommand::Normal, typesNoGif_, coloursWithGrey_, {1, 0, 1}},
        {CaptureCommand::BlackWhite, typesNoGif_, coloursWithGrey_, {1, 2, 1}},
        {CaptureCommand::BlackWhite, typesNoGif_, coloursNoGrey_, {1, 1, 1}},
        {CaptureCommand::Pdf, typesNoGif_, coloursWithGrey_, {4, 0, 1}},
        {CaptureCommand::Pdf, typesWithGif_, coloursWithGrey_, {5, 0, 1}},
        {CaptureCommand::Barcode, typesNoGif_, coloursWithGrey_, {1, 0, 1}},
    };
    for (const Case& k : cases) {
        // The last argument is the name by which black and white is found in the colour list.
        auto o = c.Prepare(k.command, k.types, k.colours, "黑白");
        ASSERT_TRUE(o) << int(k.command);
        EXPECT_EQ(*o, k.expected) << int(k.command);
    }
    // Prepare leaves the command's kind behind, so this depends on the barcode case being the last
    // in the table.
    EXPECT_EQ(c.Kind(), CaptureKind::Barcode);
    // Without pdf in the list there is no number to choose, so no overrides come back.
    EXPECT_FALSE(c.Prepare(CaptureCommand::Pdf, {"bmp", "jpg"}, coloursWithGrey_, "黑白"));
}

TEST_F(CaptureControllerTest, OverrideLastsOneCaptureAndIsRestored)
{
    CCaptureController c(*ctx_);
    auto o = c.Prepare(CaptureCommand::BlackWhite, typesNoGif_, coloursNoGrey_, "黑白");
    ASSERT_TRUE(c.BeginCapture(*o));
    EXPECT_TRUE(c.IsBusy());
    EXPECT_EQ(ctx_->ColorType, 1);
    // A second command while busy is dropped and overrides nothing.
    EXPECT_FALSE(c.BeginCapture({4, 0, 0}));
    EXPECT_EQ(ctx_->FileType, 1);
    c.OnFileSaved((dir_ / "a.jpg").string(), "jpg", nullptr);
    c.RestoreSettings();
    EXPECT_EQ(ctx_->ColorType, 0);
    // A null path means that nothing failed: the text is empty although a reason is passed.
    EXPECT_EQ(c.OnCaptureDone(nullptr, "x"), "");
    EXPECT_FALSE(c.IsBusy());
    // Restoring twice keeps what the user set in between.
    ctx_->ColorType = 1;
    // The first restore used up the remembered values, so this one must not bring back the 0.
    c.RestoreSettings();
    EXPECT_EQ(ctx_->ColorType, 1);
}

TEST_F(CaptureControllerTest, CaptureWithoutOverridesSharesTheBusyFlag)
{
    CCaptureController c(*ctx_);
    ASSERT_TRUE(c.BeginCapture());
    EXPECT_EQ(ctx_->FileType, 1);  // the settings stay as they are
    EXPECT_FALSE(c.BeginCapture());
    EXPECT_FALSE(c.BeginCapture({4, 0, 0}));
    // Nothing was overridden, so there is nothing to put back.
    c.RestoreSettings();
    EXPECT_EQ(ctx_->FileType, 1);
    c.OnCaptureDone(nullptr, "x");
    ASSERT_TRUE(c.BeginCapture({4, 0, 0}));
    EXPECT_FALSE(c.BeginCapture());
}

TEST_F(CaptureControllerTest, OnlyOneOfManyWorkersProceeds)
{
    CCaptureController c(*ctx_);
    std::atomic<int> winners{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&] {
            // No worker frees the flag, so a second winner could only come from testing and taking
            // it in separate steps.
            if (c.BeginCapture({1, 0, 1}))
                ++winners;
        });
    for (auto& t : workers)
        t.join();
    EXPECT_EQ(winners.load(), 1);
}

TEST_F(CaptureControllerTest, SavedFileFollowUps)
{
    CCaptureController c(*ctx_);
    // Only a non-null pointer marks the second camera; the other cases pass null.
    const int secondCamera = 1;
    struct Case {
        const char* name;
        CaptureKind kind;
        int pdfCollect;
        std::string path, type;
        const int* flag;
        bool add, card, barcode, remove;
        std::string followUp;
    } cases[] = {
        {"plain jpg", CaptureKind::None, 0, "/s/a.jpg", "jpg", nullptr, true, false, false, false, "/s/a.jpg"},
        {"pdf hands on its jpeg", CaptureKind::None, 0, "/s/a.b.pdf", "pdf", nullptr, true, false, false, true,
         "/s/a.b.jpg"},
        {"id card tool", CaptureKind::IdCardRecognition, 0, "/s/c.pdf", "pdf", nullptr, true, true, false, true,
         "/s/c.jpg"},
        {"barcode dialog", CaptureKind::Barcode, 0, "/s/d.png", "png", nullptr, true, false, true, false, "/s/d.png"},
        {"second camera's picture starts nothing", CaptureKind::Barcode, 0, "/s/e.jpg", "jpg", &secondCamera, true,
         false, false, false, "/s/e.jpg"},
        {"burst pdf page is not reported", CaptureKind::None, 1, "/s/f.jpg", "pdf", nullptr, false, false, false,
         false, ""},
        {"burst tif page is not reported", CaptureKind::None, 1, "/s/f.tif", "tif", nullptr, false, false, false,
         false, ""},
        {"burst jpg page is reported", CaptureKind::None, 1, "/s/g.jpg", "jpg", nullptr, true, false, false, false,
         "/s/g.jpg"},
    };
    for (const Case& k : cases) {
        // The cases share one controller, and starting a tool uses up the kind, so it is set anew
        // each time.
        c.SetKind(k.kind);
        ctx_->PdfCollect = k.pdfCollect;
        // The type decides and not the path's ending: a burst page /s/f.jpg of type pdf is not
        // reported, while /s/g.jpg of type jpg is. For a pdf only the last ending is replaced, so
        // /s/a.b.pdf leads to /s/a.b.jpg.
        const SavedFileActions a = c.OnFileSaved(k.path, k.type, k.flag);
        EXPECT_EQ(a.AddToList, k.add) << k.name;
        EXPECT_EQ(a.StartCardTool, k.card) << k.name;
        EXPECT_EQ(a.ShowBarcodes, k.barcode) << k.name;
        EXPECT_EQ(a.RemoveFollowUp, k.remove) << k.name;
        EXPECT_EQ(a.FollowUpPath, k.followUp) << k.name;
        if (k.card || k.barcode) {
            EXPECT_EQ(c.Kind(), CaptureKind::None) << k.name;
        }
    }
}

TEST_F(CaptureControllerTest, SavedFilesAreSignedWhileSigningIsOnExceptPdfs)
{
    CCaptureController c(*ctx_);
    struct Case {
        int signing;
        const char* type;
        bool sign;
    } cases[] = {
        {1, "jpg", true}, {1, "png", true}, {1, "tif", true}, {1, "bmp", true},
        {1, "gif", true}, {1, "pdf", false}, {0, "jpg", false}, {0, "pdf", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.type) + (k.signing ? " signing on" : " signing off"));
        // Changed after the controller was built, so the setting must be read at each save.
        ctx_->FileSigning = k.signing;
        const SavedFileActions a = c.OnFileSaved(std::string("/s/a.") + k.type, k.type, nullptr);
        EXPECT_TRUE(a.AddToList);
        EXPECT_EQ(a.Sign, k.sign);
    }
}

TEST_F(CaptureControllerTest, FailedSaveMessageAndBusyCleared)
{
    CCaptureController c(*ctx_);
    ASSERT_TRUE(c.BeginCapture({1, 0, 1}));
    // A path means that this save failed. The flag must be freed here too, or every later capture
    // would be refused.
    const std::string text = c.OnCaptureDone("/no/dir/x.jpg", "文件名不能包含如下字符");
    EXPECT_EQ(text, "Save/no/dir/x.jpgFailed\n文件名不能包含如下字符 \n \\ / : * ? \" < > |");
    EXPECT_FALSE(c.IsBusy());
}

}  // namespace
}  // namespace pell
