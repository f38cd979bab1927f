#include "MainWindowFixture.h"

#include "capture/mainwnd/ControlIds.h"
#include "capture/mainwnd/CropGeometry.h"
#include "capture/preview/widgets/Preview.h"
#include "platform/picture/Picture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const std::string& folder)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
}

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, StartsOnTheDemoCameraLaidOutWithItsTexts)
{
    StartWindow();
    EXPECT_EQ(window_->property("PellCapdesk").toInt(), 1);
    EXPECT_EQ(window_->minimumSize(), QSize(750, 600));
    EXPECT_EQ(Control(ctl::Preview)->geometry(), QRect(24, 75, 791, 540));
    EXPECT_EQ(Control(ctl::FileList)->geometry(), QRect(835, 103, 155, 510));
    EXPECT_EQ(static_cast<QPushButton*>(Control(ctl::OpenFolder))->text(), QStringLiteral("打开当前文件夹"));
    EXPECT_FALSE(Control(ctl::StampCapture)->isVisible());
    EXPECT_EQ(window_->PaneText(0), QStringLiteral("视频格式 : MJPG"));
    EXPECT_EQ(window_->PaneText(1), QStringLiteral("分辨率 : 640*480"));
    EXPECT_TRUE(window_->PaneText(2).endsWith(QStringLiteral(" %")));

    // The panel button shows the settings panel and moves the preview.
    Click(Control(ctl::PanelButton));
    EXPECT_TRUE(window_->PanelShown());
    EXPECT_EQ(Control(ctl::Preview)->geometry(), QRect(264, 75, 551, 540));
    auto* tab = window_->findChild<QWidget*>(QStringLiteral("1017"));
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
}

TEST_F(MainWindowTest, CapturesInColourBlackAndWhiteAndPdfAndRestoresTheSettings)
{
    StartWindow();
    const std::string store = ctx_->FilePath;

    Click(Control(ctl::Capture));
    ASSERT_TRUE(WaitForEntries(1));
    auto files = FilesIn(store);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "IMG_0001.jpg");
    CPicture colour;
    ASSERT_TRUE(colour.Load(files[0]));
    EXPECT_EQ(colour.GetBpp(), 24);
    EXPECT_EQ(window_->FileList()->item(0)->text(), QStringLiteral("IMG_0001.jpg"));
    EXPECT_TRUE(Control(ctl::Exit)->isEnabled());

    Click(Control(ctl::BwCapture));
    ASSERT_TRUE(WaitForEntries(2));
    CPicture bw;
    ASSERT_TRUE(bw.Load(store + "/IMG_0002.jpg"));
    EXPECT_EQ(bw.GetBpp(), 8);  // a black-and-white page is kept as grey in a JPEG
    EXPECT_EQ(ctx_->ColorType, 0);  // the override lasted one capture

    Click(Control(ctl::PdfCapture));
    ASSERT_TRUE(WaitForEntries(3));
    EXPECT_EQ(ctx_->FileType, 1);
    EXPECT_TRUE(fs::exists(store + "/IMG_0003.pdf"));
    // The JPEG the page was made from does not stay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fs::exists(store + "/IMG_0003.jpg"); }, 60000));
    std::ifstream pdf(store + "/IMG_0003.pdf", std::ios::binary);
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    EXPECT_EQ(window_->FileList()->item(2)->text(), QStringLiteral("IMG_0003.pdf"));
    EXPECT_EQ(ctx_->SessionFiles.size(), 3u);
    // The last entry is the selected one, with a thumbnail.
    EXPECT_TRUE(window_->FileList()->item(2)->isSelected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->FileList()->item(2)->icon().isNull(); }, 60000));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, UnwritableFolderShowsTheSaveFailureAndEndsTheCapture)
{
    // Root may write anywhere, but nobody can create a file below a regular file.
    std::ofstream(program_.File("plain")) << "x";
    ctx_->FilePath = program_.File("plain") + "/store";
    StartWindow();
    Click(Control(ctl::Capture));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.isEmpty() && !window_->Capture().IsBusy(); }, 60000));
    const QString expected = QStringLiteral("Save") + QString::fromStdString(ctx_->FilePath) +
                             QStringLiteral("/IMG_0001.jpgFailed\n文件名不能包含如下字符 \n \\ / : * ? \" < > |");
    EXPECT_EQ(messages_.front(), expected);
    EXPECT_TRUE(Control(ctl::Exit)->isEnabled());
    EXPECT_EQ(window_->FileList()->count(), 0);
    EXPECT_EQ(ctx_->FileType, 1);
}

TEST_F(MainWindowTest, StillWithoutPixelsIsReportedAndEndsTheCapture)
{
    StartWindow();
    StillFrame empty;
    window_->OnEvent(VIDEO_EVENT_STILL, window_->Video(), &empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages_.isEmpty(); }, 60000));
    EXPECT_EQ(messages_.front(), QStringLiteral("没有正确获取图像"));
    EXPECT_FALSE(window_->Capture().IsBusy());
    // The next capture is not refused.
    Click(Control(ctl::Capture));
    EXPECT_TRUE(WaitForEntries(1));
}

TEST_F(MainWindowTest, PagesTooLargeToMakeFailTheCaptureAndTheWindowGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> cause;
        std::function<void()> removeCause;
        bool written;  // the page is made after all (the cause is bounded)
    };
    const Case cases[] = {
        {"a resample to 100000 dpi",
         [this] {
             ctx_->CusDevDPI = 300;
             ctx_->CusDevDPIWidth = 640;
             ctx_->CusDevDPIHeight = 480;
             ctx_->ResolutionShowMode = 1;
             ctx_->DPI = 100000;
         },
         [this] { ctx_->ResolutionShowMode = 0; }, false},
        {"a turned watermark of 5000 characters",
         [this] {
             watermark_.enabled = 1;
             watermark_.angle = 30;
             watermark_.text = std::string(5000, 'W');
         },
         [this] { watermark_.enabled = 0; }, true},
    };
    StartWindow();
    int entries = 0;
    for (const Case& c : cases) {
        messages_.clear();
        c.cause();
        Click(Control(ctl::Capture));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window_->Capture().IsBusy() && Control(ctl::Exit)->isEnabled() &&
                         (c.written ? window_->FileList()->count() == entries + 1 : !messages_.isEmpty()); },
            120000))
            << c.name;
        if (c.written) {
            ++entries;
            EXPECT_TRUE(messages_.isEmpty()) << c.name << ": " << messages_.join(QLatin1Char('|')).toStdString();
        } else {
            EXPECT_EQ(messages_.front().toStdString(), window_->ImageControl()->GetLastFailure()) << c.name;
            EXPECT_FALSE(messages_.front().isEmpty()) << c.name;
            EXPECT_EQ(window_->FileList()->count(), entries) << c.name;
        }
        // The window keeps running: the next capture is made.
        c.removeCause();
        Click(Control(ctl::Capture));
        ASSERT_TRUE(WaitForEntries(++entries)) << c.name;
    }
}

TEST_F(MainWindowTest, EnterWhileRenamingEndsTheEditAndDoesNotCapture)
{
    StartWindow();
    Click(Control(ctl::Capture));
    ASSERT_TRUE(WaitForEntries(1));
    CFileList* list = window_->FileList();
    window_->activateWindow();
    ASSERT_EQ(list->BeginRename(), 1);
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(list->IsRenaming());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("receipt.jpg"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->IsRenaming(); }, 60000));  // the edit ends queued
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("receipt.jpg"));
    EXPECT_TRUE(fs::exists(ctx_->FilePath + "/receipt.jpg"));
    // A black-and-white capture right after: a colour capture started by that
    // Enter would hold the busy flag first and make the only new page in colour.
    Click(Control(ctl::BwCapture));
    ASSERT_TRUE(WaitForEntries(2));
    const std::vector<fs::path> files = FilesIn(ctx_->FilePath);
    ASSERT_EQ(files.size(), 2u);
    const fs::path made = files[0].filename() == "receipt.jpg" ? files[1] : files[0];
    CPicture page;
    ASSERT_TRUE(page.Load(made));
    EXPECT_EQ(page.GetBpp(), 8) << "the Enter that ended the edit also captured";

    // Enter outside an edit captures.
    QTest::keyClick(window_.get(), Qt::Key_Return);
    ASSERT_TRUE(WaitForEntries(3));
}

// Holds every capture of the window at its saved file until opened, so a command
// can be given while another capture certainly runs.
class SavedFileGate final : public IEventListener {
public:
    explicit SavedFileGate(IImageControl& image) : image_(image) { image_.AddListener(this); }
    ~SavedFileGate() override
    {
        Open();
        image_.RemoveListener(this);
    }
    int OnEvent(int eventId, void*, void*) override
    {
        if (eventId != IMAGE_EVENT_SAVED)
            return 1;
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        --held_;
        return 1;
    }
    void Close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool Holding()
    {
        std::lock_guard lock(mutex_);
        return held_ > 0;
    }

private:
    IImageControl& image_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int held_ = 0;
};

TEST_F(MainWindowTest, EnterAndIdCardCommandTakeTheBusyFlagLikeTheButtons)
{
    StartWindow();
    SavedFileGate gate(*window_->ImageControl());
    const auto captureButton = [this] { Click(Control(ctl::Capture)); };
    const struct {
        const char* name;
        void (*command)(CPellCapdeskDlg*);
    } commands[] = {
        {"Enter", [](CPellCapdeskDlg* w) { QTest::keyClick(w, Qt::Key_Return); }},
        {"ID card", [](CPellCapdeskDlg* w) { w->OnIdCardRecognition(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const std::function<void()> command = [&] { c.command(window_.get()); };
        int entries = window_->FileList()->count();
        // Given while the other one's capture runs, either one is dropped.
        for (const auto& [first, second] : {std::pair{command, std::function<void()>(captureButton)},
                                            std::pair{std::function<void()>(captureButton), command}}) {
            gate.Close();
            first();
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Holding(); }, 60000));
            second();
            gate.Open();
            ASSERT_TRUE(WaitForEntries(++entries));
            EXPECT_TRUE(Control(ctl::Exit)->isEnabled());
        }
        // With no capture running the command is not refused.
        command();
        ASSERT_TRUE(WaitForEntries(++entries));
        EXPECT_EQ(FilesIn(ctx_->FilePath).size(), size_t(entries));
    }
}

TEST_F(MainWindowTest, ListRenameDeleteAndFolderChange)
{
    StartWindow();
    Click(Control(ctl::Capture));
    ASSERT_TRUE(WaitForEntries(1));
    Click(Control(ctl::Capture));
    ASSERT_TRUE(WaitForEntries(2));
    CFileList* list = window_->FileList();

    // A rename onto an existing name changes nothing.
    EXPECT_EQ(list->EndRename(0, "IMG_0002.jpg"), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("IMG_0001.jpg"));
    EXPECT_TRUE(fs::exists(ctx_->FilePath + "/IMG_0001.jpg"));

    // Declining the trash keeps files and entries; deleting for a caller removes both.
    list->SetDeleteConfirmation([](int) { return false; });
    list->SelectAllItems();
    QTest::keyClick(window_.get(), Qt::Key_Delete);
    EXPECT_EQ(list->count(), 2);
    list->SetWorkingForCaller(true);
    list->clearSelection();
    list->item(0)->setSelected(true);
    QTest::keyClick(window_.get(), Qt::Key_Delete);
    EXPECT_EQ(list->count(), 1);
    EXPECT_FALSE(fs::exists(ctx_->FilePath + "/IMG_0001.jpg"));
    EXPECT_EQ(ctx_->SessionFiles.size(), 1u);

    // The same folder keeps the list; another one empties it, the session remains.
    EXPECT_EQ(window_->ApplyStorageFolder(ctx_->FilePath), 0);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(window_->ApplyStorageFolder(program_.Text()), 1);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(ctx_->SessionFiles.size(), 1u);
}

TEST_F(MainWindowTest, WithoutCameraZoomTheSliderDrivesTheDigitalZoom)
{
    // Without its entry in the capability table the demo camera's zoom control is
    // not offered.
    fs::remove(program_.Path() / "cfg" / "Dev.xml");
    StartWindow();
    auto* slider = static_cast<QSlider*>(Control(ctl::ZoomSlider));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 32);
    Click(Control(ctl::ZoomIn));
    EXPECT_EQ(slider->value(), 1);
    EXPECT_FLOAT_EQ(window_->Preview()->View().Zoom(), 1.2f);
    for (int i = 0; i < 40; ++i)
        Click(Control(ctl::ZoomIn));
    EXPECT_EQ(slider->value(), 32);
    EXPECT_FALSE(Control(ctl::HScroll)->isVisible());
    EXPECT_FALSE(Control(ctl::VScroll)->isVisible());
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(slider->value(), 31);
    QTest::keyClick(window_.get(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FLOAT_EQ(window_->Preview()->View().Zoom(), 1.0f);
    // The wheel zooms only while neither crop is on.
    ctx_->AdjustSkew = 1;
    QWheelEvent wheel(QPointF(100, 100), window_->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window_.get(), &wheel);
    EXPECT_EQ(slider->value(), 0);
    ctx_->AdjustSkew = 0;
    QApplication::sendEvent(window_.get(), &wheel);
    EXPECT_EQ(slider->value(), 1);
}

TEST_F(MainWindowTest, CameraZoomDrivesTheSliderAndShowsTheScrollBars)
{
    StartWindow();
    auto* slider = static_cast<QSlider*>(Control(ctl::ZoomSlider));
    const int minimum = slider->minimum();
    EXPECT_GT(slider->maximum(), minimum);
    EXPECT_EQ(slider->value(), minimum);
    EXPECT_FALSE(Control(ctl::HScroll)->isVisible());
    Click(Control(ctl::ZoomIn));
    EXPECT_EQ(slider->value(), minimum + 1);
    EXPECT_TRUE(Control(ctl::HScroll)->isVisible());
    EXPECT_TRUE(Control(ctl::VScroll)->isVisible());
    EXPECT_FLOAT_EQ(window_->Preview()->View().Zoom(), 1.0f);  // the camera zooms, not the preview
    Click(Control(ctl::ZoomOut));
    Click(Control(ctl::ZoomOut));  // clamped at the minimum
    EXPECT_EQ(slider->value(), minimum);
    EXPECT_FALSE(Control(ctl::HScroll)->isVisible());
}

TEST_F(MainWindowTest, TrackerFindsThePageWhileAutomaticCropIsOnAndStopsOnClose)
{
    ctx_->AdjustSkew = 1;
    ctx_->SupportActvieAE = 2;
    StartWindow();
    CImageEffectAreaDetect* tracker = window_->AreaTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(tracker->IsRunning());
    // One document on the demo desk. A cycle takes milliseconds; the long wait is
    // for runs under ThreadSanitizer, where one takes seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->SkewFrameResult().found == 1; }, 300000));
    const AreaDetectResult& page = window_->SkewFrameResult();
    EXPECT_EQ(page.count, 1);
    EXPECT_EQ(page.frameWidth, 640);
    EXPECT_EQ(page.frameHeight, 480);
    // An A4 page in portrait over most of the frame's height, not the frame itself.
    const IntRect bounds = *DocumentExposureWindow(
        {page.points[0].x, page.points[1].x, page.points[2].x, page.points[3].x},
        {page.points[0].y, page.points[1].y, page.points[2].y, page.points[3].y});
    EXPECT_GT(bounds.Bottom - bounds.Top, 300);
    EXPECT_LT(bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);

    // Switching the automatic crop off and on stops and restarts the tracker.
    ASSERT_EQ(window_->ImageControl()->SetAutoCrop(0), 1);
    EXPECT_FALSE(tracker->IsRunning());
    ASSERT_EQ(window_->ImageControl()->SetAutoCrop(1), 1);
    EXPECT_TRUE(tracker->IsRunning());

    // Closing stops it before it returns.
    window_->close();
    EXPECT_FALSE(tracker->IsRunning());
}

TEST_F(MainWindowTest, RotationButtonsTurnThePicture)
{
    // Set before the stream starts: once it runs, only the preview writes the mode.
    ctx_->RotateMode = 3;
    StartWindow();
    Click(Control(ctl::RotateCounterClockwise));
    EXPECT_EQ(ctx_->RotateMode, 0);
    Click(Control(ctl::RotateCounterClockwise));
    EXPECT_EQ(ctx_->RotateMode, 1);
    const IntRect r = window_->Preview()->GetPictureRect();
    EXPECT_GT(r.Height(), r.Width());  // 640 × 480 shown upright is taller than wide
}

}  // namespace
}  // namespace pell::test
