// The window's commands on the file list's selection (merge to PDF, image compare)
// and file signing on save, with the status pane and the verification dialog.

#include "MainWindowFixture.h"

#include "capture/dialogs/filecheck/DialogMSG.h"
#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/filecheck/FileVerification.h"
#include "capture/files/signing/TransFunction.h"
#include "capture/mainwnd/ControlIds.h"
#include "platform/picture/Picture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RunProgram.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

// Runs pdfinfo on the file and reads the number after "Pages:", so a line such as "Pages:
// 3" gives 3. Both a failed run and output without that line give -1, which can equal no real page
// count, so a comparison with the expected count fails instead of passing by accident.
int PdfPageCount(const std::string& pdf)
{
    std::string info;
    if (RunProgram({"pdfinfo", pdf}, &info) != 0)
        return -1;
    std::smatch m;
    return std::regex_search(info, m, std::regex(R"(Pages: +(\d+))")) ? std::stoi(m[1]) : -1;
}

class SelectionAndSigningTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the variable is set here because each test calls
        // StartWindow() later, in its own body. A key folder set after the window has started
        // could come too late for the signing object.
        MainWindowFixture::SetUp();
        // The signing keys of this test's user.
        setenv("XDG_CONFIG_HOME", program_.File("config").c_str(), 1);
    }
    void TearDown() override
    {
        // The window's fixture is torn down while the variable is still set, so closing code sees
        // the same configuration folder as the test did.
        MainWindowFixture::TearDown();
        unsetenv("XDG_CONFIG_HOME");
    }

    // Writes a 24-bit gradient picture into the capture folder and returns its path. The format
    // follows the extension, with substr(1) dropping the dot (".jpg" becomes "jpg"), so the name
    // must have an extension: substr on an empty string throws. A failed save is reported with
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    std::string StorePicture(const std::string& name, int width, int height)
    {
        CPicture p(width, height, 24);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.SetPixelColor(x, y, Bgr{uint8_t(x), uint8_t(y), 128});
        const std::string path = ctx_->FilePath + "/" + name;
        EXPECT_TRUE(p.Save(path, PictureFormatFromExtension(fs::path(name).extension().string().substr(1))));
        return path;
    }

    // Clicks the item as the operator does: it becomes the only selected one and
    // the status pane shows its description.
    void ClickItem(int row)
    {
        CFileList* list = window_->FileList();
        QListWidgetItem* item = list->item(row);
        // A missing row ends this helper but not the calling test, which goes on with its next
        // line.
        ASSERT_NE(item, nullptr);
        // The click position below is taken in viewport coordinates, so the row must be scrolled
        // into view first or the click would land outside the visible area.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    std::vector<std::string> ThreePicturesInTheList()
    {
        // The blank in the second name is there for the quoting check in the image compare test.
        // The order matters too: that test expects the viewer's list in exactly this order.
        std::vector<std::string> paths{StorePicture("one.jpg", 60, 40), StorePicture("two page.png", 30, 50),
                                       StorePicture("three.bmp", 20, 20)};
        for (const std::string& p : paths)
            window_->FileList()->AddFile(p);
        // The wait is for exactly three entries, so the list must be empty when this is called.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window_->FileList()->count() == 3; }, 60000));
        return paths;
    }
};

TEST_F(SelectionAndSigningTest, MergingThreeSelectedPicturesAddsOneThreePagePdf)
{
    StartWindow();
    CFileList* list = window_->FileList();
    const std::vector<std::string> pictures = ThreePicturesInTheList();
    // The spy is connected before the merge starts, so the signal cannot be missed. Its first
    // argument is the path of the new PDF, which is read below.
    QSignalSpy merged(list, &CFileList::MergedFileAdded);
    list->SelectAllItems();
    EXPECT_TRUE(list->Model().MenuState(list->SelectedRows()).MergePdf);
    ASSERT_EQ(list->MergeSelectedToPdf(), 1);
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->count() == 4; }, 60000));
    ASSERT_EQ(merged.count(), 1);
    const std::string pdf = merged.at(0).at(0).toString().toStdString();
    EXPECT_EQ(PdfPageCount(pdf), 3);
    EXPECT_EQ(ctx_->SessionFiles.back(), pdf);
    EXPECT_TRUE(list->item(3)->isSelected()) << "the new PDF becomes selected";
    for (const std::string& p : pictures)
        EXPECT_TRUE(fs::exists(p)) << p;
    // With the PDF among the selection, merging is not offered.
    list->SelectAllItems();
    EXPECT_FALSE(list->Model().MenuState(list->SelectedRows()).MergePdf);
}

TEST_F(SelectionAndSigningTest, ImageCompareStartsTheViewerWithTheQuotedListAsOneArgument)
{
    // A stand-in viewer that writes down its arguments.
    const std::string viewer = program_.File("viewer.sh");
    const std::string record = program_.File("viewer-args");
    // The script writes the argument count and the first argument to a .tmp file and then renames
    // it. The record therefore appears complete, and waiting for it to exist is enough before
    // reading it. The stream is a temporary that closes at the end of the statement, so the script
    // is fully on disk before it is made executable and run.
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << ".tmp'\nmv '" << record
                          << ".tmp' '" << record << "'\n";
    ::chmod(viewer.c_str(), 0755);
    ctx_->PellView = viewer;
    StartWindow();
    const std::vector<std::string> pictures = ThreePicturesInTheList();
    window_->FileList()->SelectAllItems();
    ASSERT_EQ(window_->FileList()->CompareSelected(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, 60000));
    const std::string expected =
        "\"" + pictures[0] + "\";\"" + pictures[1] + "\";\"" + pictures[2] + "\";";
    // The leading 1 is the argument count: the three paths arrive joined in one argument. The
    // quotes and semicolons are part of that argument's text, as in "a.jpg";"b c.png";"d.bmp";
    // with a semicolon after the last one as well.
    EXPECT_EQ(ReadFileBytes(record), "1\n" + expected + "\n");
}

TEST_F(SelectionAndSigningTest, WithSigningOnACaptureShowsSignedUntilOneByteChanges)
{
    ctx_->FileSigning = 1;
    StartWindow();
    ASSERT_NE(window_->Signing(), nullptr);
    ASSERT_TRUE(window_->Signing()->IsAvailable());
    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(1));
    const std::string saved = ctx_->SessionFiles.back();
    ClickItem(0);
    // The two blanks are part of the check: "UnSigned" also ends with "Signed", so without them an
    // unsigned file would pass.
    EXPECT_TRUE(window_->PaneText(4).endsWith(QStringLiteral("  Signed"))) << window_->PaneText(4).toStdString();

    std::unique_ptr<CDialogMSG> ok(MakeVerificationDialog(saved, window_->Signing(), *texts_, nullptr));
    EXPECT_EQ(ok->windowTitle().toStdString(), texts_->Text("checkSignaOKDialogTitle"));
    EXPECT_EQ(ok->Message().toStdString(), texts_->Text("checkSignaOKMsgTitle"));
    EXPECT_EQ(ok->MessageColour(), QColor(0, 0, 0));

    std::string bytes = ReadFileBytes(saved);
    // Flipping one bit always changes the byte and keeps the file length, so the result below
    // depends on content and not on size.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    std::ofstream(saved, std::ios::binary | std::ios::trunc) << bytes;
    // The same row is clicked again, although it is already selected, to have the pane describe
    // the file as it is now.
    ClickItem(0);
    EXPECT_TRUE(window_->PaneText(4).endsWith(QStringLiteral("  UnSigned"))) << window_->PaneText(4).toStdString();
    std::unique_ptr<CDialogMSG> failed(MakeVerificationDialog(saved, window_->Signing(), *texts_, nullptr));
    EXPECT_EQ(failed->windowTitle().toStdString(), texts_->Text("checkSignaFailedDialogTitle"));
    EXPECT_EQ(failed->Message().toStdString(), texts_->Text("checkSignaFailedMsgTitle"));
    EXPECT_EQ(failed->MessageColour(), QColor(255, 0, 0));
}

TEST_F(SelectionAndSigningTest, PdfCapturesAndCapturesWithSigningOffAreNotSigned)
{
    StartWindow();
    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(1));
    EXPECT_FALSE(window_->Signing()->CheckFile(ctx_->SessionFiles.back()));
    ClickItem(0);
    EXPECT_TRUE(window_->PaneText(4).endsWith(QStringLiteral("  UnSigned")));

    // Signing is on for the PDF, so the absence of a signature comes from the file type and not
    // from the switch.
    ctx_->FileSigning = 1;
    QTest::mouseClick(Control(ctl::PdfCapture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(2));
    const std::string pdf = ctx_->SessionFiles.back();
    EXPECT_EQ(fs::path(pdf).extension(), ".pdf");
    EXPECT_EQ(ReadFileBytes(pdf).find("PellSign"), std::string::npos);
    ClickItem(1);
    // For a PDF the pane stays empty; it does not say "UnSigned" as it does for the picture above.
    EXPECT_EQ(window_->PaneText(4), QString());
}

// Answers the modal dialogs that open next: the file dialog picks `file`, the
// result dialog is read and closed. Returns the result's title and message.
struct VerificationAnswer {
    QString Title, Message;
    QColor Colour;
};

VerificationAnswer VerifyThroughTheButton(QWidget* button, const std::string& file)
{
    VerificationAnswer answer;
    QTimer poll;
    poll.setInterval(20);
    // The button's click() does not return while the dialogs are open, so the answers must come
    // from this timer, which fires inside the dialogs' own event loops. Each tick looks at the
    // modal widget of that moment: first the file dialog, later the result. With no modal widget
    // both casts give null and the tick does nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // The whole path in the name box: selectFile names the file relative to the
            // folder the dialog shows, which may still be loading, and the dialog then
            // refuses the name for good.
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QString::fromStdString(file));
            else
                files->selectFile(QString::fromStdString(file));
            // accept() is protected in QFileDialog, but as a slot it can be invoked by name.
            QMetaObject::invokeMethod(files, "accept");
        } else if (auto* result = qobject_cast<CDialogMSG*>(modal)) {
            // The texts and colour are copied before the dialog is closed. If no result dialog
            // ever opens, the caller gets empty strings and its comparisons fail.
            answer = {result->windowTitle(), result->Message(), result->MessageColour()};
            result->accept();
        }
    });
    poll.start();
    qobject_cast<QAbstractButton*>(button)->click();  // returns once both dialogs are closed
    return answer;
}

TEST_F(SelectionAndSigningTest, TheAdvancedPageSwitchesSigningOnAndVerifiesAChosenFile)
{
    StartWindow();
    CTable_Advance* page = window_->Settings()->Advance();
    auto* signingBox = static_cast<QCheckBox*>(page->Control(adv::Signing));
    ASSERT_TRUE(signingBox->isEnabled());
    signingBox->click();
    EXPECT_EQ(ctx_->FileSigning, 1);
    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(1));
    const std::string saved = ctx_->SessionFiles.back();

    const VerificationAnswer verified = VerifyThroughTheButton(page->Control(adv::Verify), saved);
    EXPECT_EQ(verified.Title.toStdString(), texts_->Text("checkSignaOKDialogTitle"));
    EXPECT_EQ(verified.Message.toStdString(), texts_->Text("checkSignaOKMsgTitle"));
    EXPECT_EQ(verified.Colour, QColor(0, 0, 0));

    std::string bytes = ReadFileBytes(saved);
    // One bit near the end of the file is changed here, where the capture test above changes the
    // middle.
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 1);
    std::ofstream(saved, std::ios::binary | std::ios::trunc) << bytes;
    const VerificationAnswer altered = VerifyThroughTheButton(page->Control(adv::Verify), saved);
    EXPECT_EQ(altered.Title.toStdString(), texts_->Text("checkSignaFailedDialogTitle"));
    EXPECT_EQ(altered.Colour, QColor(255, 0, 0));

    // Switched off again, the next capture is not signed.
    signingBox->click();
    EXPECT_EQ(ctx_->FileSigning, 0);
    QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(2));
    EXPECT_FALSE(window_->Signing()->CheckFile(ctx_->SessionFiles.back()));
}

TEST_F(SelectionAndSigningTest, ThumbnailsCarryTheSecurityMarkWhileSigningIsOnExceptPdfs)
{
    StartWindow();
    CFileList* list = window_->FileList();
    const std::string picture = StorePicture("full.png", 100, 75);  // fills the whole thumbnail
    ctx_->FileSigning = 0;
    const QImage plain = list->MakeThumbnail(picture);
    ctx_->FileSigning = 1;
    // The same file is drawn twice with just the switch changed between, so each differing pixel
    // belongs to the mark.
    const QImage marked = list->MakeThumbnail(picture);
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(plain.size(), marked.size());
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != marked.pixel(x, y)) {
                ++changed;
                // The 25 × 25 mark sits in the lower right corner.
                EXPECT_GE(x, 75) << x << "," << y;
                // For a 100 × 75 thumbnail the corner starts at 100 - 25 = 75 across and 75 - 25 =
                // 50 down.
                EXPECT_GE(y, 50) << x << "," << y;
            }
    // Without this the loop would also pass when no mark is drawn at all.
    EXPECT_GT(changed, 0);

    const std::string pdf = ctx_->FilePath + "/scan.pdf";
    std::ofstream(pdf) << "%PDF-1.4\n";
    const QImage pdfMarked = list->MakeThumbnail(pdf);
    ctx_->FileSigning = 0;
    EXPECT_EQ(list->MakeThumbnail(pdf), pdfMarked);
}

TEST_F(SelectionAndSigningTest, WithoutTheImageCheckLibrarySigningCannotBeSwitchedOn)
{
    // The library is removed before the window starts, so that signing finds it missing when it is
    // set up. The signing object still exists then, but reports itself unavailable, and both
    // controls on the page are disabled.
    fs::remove(program_.Path() / "libZorImageCheck.so");
    StartWindow();
    EXPECT_FALSE(window_->Signing()->IsAvailable());
    EXPECT_FALSE(window_->Settings()->Advance()->Control(adv::Signing)->isEnabled());
    EXPECT_FALSE(window_->Settings()->Advance()->Control(adv::Verify)->isEnabled());
}

}  // namespace
}  // namespace pell::test
