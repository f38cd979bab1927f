// The settings pages in the real main window on the demo camera: filled at
// start, each control changing its setting and keeping it across a restart, and
// a capture made only with what the pages offer.

#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/GuiThreadCheck.h"
#include "capture/dialogs/settings/widgets/SettingsPanel.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/settings/BatchProcessorCallerFile.h"
#include "platform/picture/Picture.h"
#include "tests/capture/mainwnd/widgets/MainWindowFixture.h"
#include "tests/support/FileBytes.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QComboBox>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <fstream>
#include <iostream>
#include <functional>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

// Works the settings pages inside the complete main window and follows each change to the context,
// to the files on disk and to the captured pictures. A test prepares the context, calls
// StartWindow, operates controls found by page and id, and reads the result. Restart destroys
// window and context and builds both again from the files, which tells stored settings from those
// held only in memory. Captures finish later than the click, so tests wait for the number of
// entries before opening a picture. A failed ASSERT in a helper such as Click leaves only that
// helper, and the test goes on.
void Click(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Controls belong to the current window, so a pointer taken before Restart is dangling afterwards
// and has to be fetched again through On.
class SettingsWindow : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // The base class goes first, so that calls made while it takes things down are in the
        // counts below.
        MainWindowFixture::TearDown();
        // Every page slot and event reaction checks its thread: none ran on a
        // streaming, capture or procedure thread.
        EXPECT_EQ(OffGuiThreadCalls(), 0);
        // Zero calls off the GUI thread means little if no call was checked at all, so the number
        // of checks is printed beside it.
        std::cout << "settings page calls checked: " << GuiThreadChecks()
                  << ", off the GUI thread: " << OffGuiThreadCalls() << "\n";
    }
    CTable_General* General() const { return window_->Settings()->General(); }
    CTable_Advance* Advance() const { return window_->Settings()->Advance(); }
    // The same number may stand for different controls on the two pages, so an id is meaningful
    // only together with its page. A page other than General is looked up on Advance.
    QWidget* On(SettingsPage page, int id) const
    {
        return page == SettingsPage::General ? General()->Control(id) : Advance()->Control(id);
    }
    // Picks the entry with this text the way the operator does.
    static void Choose(QWidget* w, const QString& text)
    {
        auto* combo = static_cast<QComboBox*>(w);
        const int index = combo->findText(text);
        // findText gives -1 when no entry has this text.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
        // Setting the index in code does not emit activated, which Qt keeps for choices made by
        // the user, so it is emitted here.
        emit combo->activated(index);
    }
    // The index counts from zero and only its upper bound is checked, so callers must not pass a
    // negative one.
    static void ChooseIndex(QWidget* w, int index)
    {
        auto* combo = static_cast<QComboBox*>(w);
        ASSERT_LT(index, combo->count());
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Closes the window and the context (which writes lastSetting.xml) and starts
    // both again from the files.
    void Restart()
    {
        // The window goes before the context it works on.
        window_.reset();
        // Needed although the next line assigns a new context: make_unique would otherwise build
        // the new one, reading the old file, before the assignment destroyed the old one and wrote
        // its settings.
        ctx_.reset();
        ctx_ = std::make_unique<CAppContext>(program_.Text() + "/");
        StartWindow();
    }
};

TEST_F(SettingsWindow, PagesAreFilledAtStart)
{
    StartWindow();
    auto* tab = window_->findChild<QTabWidget*>(QStringLiteral("1017"));
    ASSERT_NE(tab, nullptr);
    // The third tab is there only when the context supports a second camera.
    EXPECT_EQ(tab->count(), ctx_->SupportCameraTwo ? 3 : 2);
    auto* devices = static_cast<QComboBox*>(On(SettingsPage::General, gen::DeviceCombo));
    ASSERT_EQ(devices->count(), 1);
    EXPECT_EQ(devices->currentText(), QStringLiteral("Demo Document Camera"));
    auto* sizes = static_cast<QComboBox*>(On(SettingsPage::General, gen::ResolutionCombo));
    EXPECT_GT(sizes->count(), 1);
    EXPECT_EQ(sizes->currentText(), QStringLiteral("640*480"));
    auto* types = static_cast<QComboBox*>(On(SettingsPage::General, gen::FileTypeCombo));
    EXPECT_EQ(types->currentText(), QStringLiteral("jpg"));
    EXPECT_GE(types->findText(QStringLiteral("pdf")), 0);
    auto* colours = static_cast<QComboBox*>(On(SettingsPage::General, gen::ColourCombo));
    // The list has to match what the image control offers, so the expected length is taken from
    // there and not written down here.
    EXPECT_EQ(colours->count(), int(window_->ImageControl()->GetColorTypes().size()));
    EXPECT_EQ(static_cast<QComboBox*>(On(SettingsPage::General, gen::ScanModeCombo))->count(),
              int(ctx_->CaptureModes.size()));
    auto* languages = static_cast<QComboBox*>(On(SettingsPage::Advance, adv::LanguageCombo));
    EXPECT_EQ(languages->count(), int(window_->ImageControl()->GetOcrLanguages().size()));
    // The installation has the image-check library: signing can be switched on.
    EXPECT_TRUE(On(SettingsPage::Advance, adv::Signing)->isEnabled());
    EXPECT_TRUE(On(SettingsPage::Advance, adv::Verify)->isEnabled());
    EXPECT_EQ(static_cast<QComboBox*>(On(SettingsPage::Advance, adv::FrequencyCombo))->currentText(),
              QStringLiteral("50 HZ"));
}

// Each control writes the setting it names; the stored ones come back after a
// restart, on the context and on the pages.
TEST_F(SettingsWindow, EveryControlChangesItsSettingAndKeepsItAcrossARestart)
{
    // One row of the table: act operates the control, setting reads the matching value from the
    // context, and expected is that value after the action and again after the restart.
    struct Binding {
        const char* what;
        SettingsPage page;
        int id;
        std::function<void(QWidget*)> act;
        std::function<int(const CAppContext&)> setting;
        int expected;
    };
    auto click = [](QWidget* w) { static_cast<QAbstractButton*>(w)->click(); };
    // Returns an action with i copied into it, because the parameter itself is gone by the time
    // the action runs.
    auto index = [](int i) { return [i](QWidget* w) { ChooseIndex(w, i); }; };
    // Set before the window starts, so that choosing entry 1 of the scan modes is a real change.
    ctx_->CaptureModeIndex = 0;
    StartWindow();
    const std::vector<std::string> types = window_->ImageControl()->GetFileTypes();
    // If png is missing, find returns the end and the index equals the size of the list, which the
    // check below catches.
    const int pngIndex = int(std::find(types.begin(), types.end(), "png") - types.begin());
    ASSERT_LT(pngIndex, int(types.size()));
    // The rows for combo boxes expect the chosen index, except DPI, which keeps the value itself:
    // index 3 is chosen and 300 is stored.
    const std::vector<Binding> bindings = {
        {"automatic crop", SettingsPage::General, gen::AutoCrop, click, [](auto& c) { return c.AdjustSkew; }, 1},
        {"turn upright", SettingsPage::General, gen::TurnUpright, click, [](auto& c) { return c.TextRotate; }, 1},
        {"file type", SettingsPage::General, gen::FileTypeCombo, index(pngIndex), [](auto& c) { return c.FileType; },
         pngIndex},
        {"colour", SettingsPage::General, gen::ColourCombo, index(1), [](auto& c) { return c.ColorType; }, 1},
        {"scan mode", SettingsPage::General, gen::ScanModeCombo, index(1), [](auto& c) { return c.CaptureModeIndex; },
         1},
        {"display mode", SettingsPage::General, gen::ShowModeButton, click,
         [](auto& c) { return c.ResolutionShowMode; }, 1},
        {"DPI", SettingsPage::General, gen::DpiCombo, index(3), [](auto& c) { return c.DPI; }, 300},
        {"denoise", SettingsPage::Advance, adv::Denoise, click, [](auto& c) { return c.Denoise; }, 1},
        {"text enhancement", SettingsPage::Advance, adv::TextEnhance, click, [](auto& c) { return c.AutoTextInc; }, 1},
        {"background fade", SettingsPage::Advance, adv::BackgroundFade, click, [](auto& c) { return c.AtuoBgDec; }, 1},
        {"brightness balance", SettingsPage::Advance, adv::BrightnessBalance, click,
         [](auto& c) { return c.BrightnessBalance; }, 1},
        {"border fill", SettingsPage::Advance, adv::AutoFrame, click, [](auto& c) { return c.AutoFrame; }, 1},
        {"text deskew", SettingsPage::Advance, adv::SkewText, click, [](auto& c) { return c.AdjustSkewText; }, 1},
        {"JPEG quality", SettingsPage::Advance, adv::JpegSlider,
         [](QWidget* w) { static_cast<QSlider*>(w)->setValue(35); }, [](auto& c) { return c.CompressRatio; }, 35},
    };
    // The rows choose scan mode 1 and DPI entry 3, so the lists need at least two and four
    // entries.
    ASSERT_GE(ctx_->CaptureModes.size(), 2u);
    ASSERT_GE(ctx_->DPIList.size(), 4u);
    ASSERT_EQ(ctx_->DPIList[3], 300);
    for (const Binding& b : bindings) {
        const int before = b.setting(*ctx_);
        // Without this a control that does nothing would pass whenever its setting already had the
        // expected value.
        ASSERT_NE(before, b.expected) << b.what;
        b.act(On(b.page, b.id));
        EXPECT_EQ(b.setting(*ctx_), b.expected) << b.what;
    }
    // Run-time switches and the files of their own.
    click(On(SettingsPage::Advance, adv::Ocr));
    // This switch and MultiCrop are checked only now and not after the restart, so they stay out
    // of the table.
    EXPECT_EQ(ctx_->OcrEnabled, 1);
    click(On(SettingsPage::Advance, adv::MultiCrop));
    EXPECT_EQ(ctx_->MultiCrop, 1);
    ChooseIndex(On(SettingsPage::Advance, adv::LanguageCombo), 1);
    EXPECT_EQ(ctx_->Language, 1);
    click(On(SettingsPage::Advance, adv::Watermark));
    EXPECT_EQ(watermark_.enabled, 1);
    click(On(SettingsPage::Advance, adv::Batch));  // on by default: now off
    // The batch switch is kept in a file whose path is derived from IMAGEBAT, not among the
    // context's settings.
    const std::string callers = BatchProcessorCallerFile(ctx_->IMAGEBAT);
    EXPECT_FALSE(CapdeskCallerEnabled(callers));
    // Switching one caller off must leave the entry of the other one in the same file as it was.
    EXPECT_NE(ReadFileBytes(callers).find("<PellTWAINCaller>True</PellTWAINCaller>"), std::string::npos);

    Restart();
    // The changes were made one after another in a single window, so this pass also shows that no
    // later control undid an earlier one.
    for (const Binding& b : bindings)
        EXPECT_EQ(b.setting(*ctx_), b.expected) << b.what << " after the restart";
    // Looks the button up at each call, which gives the one in the window built by Restart.
    auto checked = [this](SettingsPage page, int id) {
        return static_cast<QAbstractButton*>(On(page, id))->isChecked();
    };
    for (int id : {adv::Denoise, adv::TextEnhance, adv::BackgroundFade, adv::BrightnessBalance, adv::AutoFrame,
                   adv::SkewText})
        EXPECT_TRUE(checked(SettingsPage::Advance, id)) << id;
    EXPECT_TRUE(checked(SettingsPage::General, gen::AutoCrop));
    EXPECT_TRUE(checked(SettingsPage::General, gen::TurnUpright));
    EXPECT_TRUE(checked(SettingsPage::Advance, adv::TextDirection));  // the same setting on both pages
    EXPECT_EQ(static_cast<QSlider*>(On(SettingsPage::Advance, adv::JpegSlider))->value(), 35);
    EXPECT_EQ(static_cast<QComboBox*>(On(SettingsPage::General, gen::FileTypeCombo))->currentText(),
              QStringLiteral("png"));
    EXPECT_EQ(static_cast<QComboBox*>(On(SettingsPage::General, gen::ScanModeCombo))->currentIndex(), 1);
    EXPECT_EQ(static_cast<QComboBox*>(On(SettingsPage::Advance, adv::LanguageCombo))->currentIndex(), 1);
    // isVisibleTo tells whether the list would show if the page did, so it does not matter which
    // tab is in front. The display mode was stored as 1 above.
    EXPECT_TRUE(On(SettingsPage::General, gen::DpiCombo)->isVisibleTo(General()));
    EXPECT_FALSE(checked(SettingsPage::Advance, adv::Batch));
    EXPECT_TRUE(checked(SettingsPage::Advance, adv::Watermark));
    WaterMarkSettings stored;
    // Read from the file into a fresh object, so the check does not depend on what the window
    // holds in memory.
    LoadWaterMarkSettings(WaterMarkConfigFile(ctx_->ProgramFolder), stored);
    EXPECT_EQ(stored.enabled, 1);
}

// The black-and-white page of a PDF is a grey JPEG of (nearly) two levels.
bool IsBlackAndWhitePdf(const std::string& pdfPath, const std::string& scratch)
{
    const std::string bytes = ReadFileBytes(pdfPath);
    // Cuts the JPEG out of the PDF without parsing it: from the first start-of-image marker to the
    // last end-of-image marker. This fits a PDF with a single picture.
    const size_t start = bytes.find("\xFF\xD8\xFF");
    const size_t end = bytes.rfind("\xFF\xD9");
    // An end before the start would make the length below wrap around, so it is refused along with
    // missing markers and a wrong header.
    if (bytes.compare(0, 5, "%PDF-") != 0 || start == std::string::npos || end == std::string::npos || end < start)
        return false;
    // The 2 keeps the end marker in the copy. The temporary stream is closed at the end of this
    // statement, so the data is on disk before Load opens the file.
    std::ofstream(scratch, std::ios::binary) << bytes.substr(start, end + 2 - start);
    CPicture page;
    // Eight bits per pixel is the grey picture; a colour one fails here.
    if (!page.Load(scratch) || page.GetBpp() != 8)
        return false;
    long middle = 0, all = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x, ++all) {
            // Rows are stepped by GetRowBytes and not by the width, since a row can carry padding.
            // The cast makes the product a size_t.
            const int v = page.GetBits()[size_t(y) * page.GetRowBytes() + x];
            // Values from 49 to 207 count as neither black nor white.
            middle += v > 48 && v < 208;
        }
    // Fewer than 3 in 100 pixels may lie in between. For 640*480 that is 307200 pixels, so 9215
    // pass and 9216 fail. A picture without pixels is not accepted.
    return all > 0 && middle * 100 < all * 3;  // JPEG blurs the edges a little
}

TEST_F(SettingsWindow, CaptureAfterChoosingPdfBlackAndWhiteAndNoAutomaticCrop)
{
    ctx_->AdjustSkew = 1;  // the factory setting: zoom locked
    StartWindow();
    EXPECT_FALSE(Control(ctl::ZoomIn)->isEnabled());
    EXPECT_FALSE(Control(ctl::ZoomSlider)->isEnabled());
    Choose(On(SettingsPage::General, gen::FileTypeCombo), QStringLiteral("pdf"));
    // The label is taken from the text table, so the test finds the entry whatever its wording is.
    Choose(On(SettingsPage::General, gen::ColourCombo), QString::fromStdString(texts_->Text("bwString")));
    static_cast<QCheckBox*>(On(SettingsPage::General, gen::AutoCrop))->click();
    EXPECT_EQ(ctx_->AdjustSkew, 0);
    EXPECT_TRUE(Control(ctl::ZoomIn)->isEnabled());
    EXPECT_TRUE(Control(ctl::ZoomOut)->isEnabled());
    EXPECT_TRUE(Control(ctl::ZoomSlider)->isEnabled());

    Click(Control(ctl::Capture));
    ASSERT_TRUE(WaitForEntries(1));
    const std::string pdf = ctx_->FilePath + "/IMG_0001.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(IsBlackAndWhitePdf(pdf, program_.File("page.jpg")));
    // An error shown by the window would not fail the capture checks by itself, so the collected
    // messages have to be empty too.
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('|')).toStdString();

    // Automatic crop on again locks the zoom; off with the crop frame on keeps it locked.
    static_cast<QCheckBox*>(On(SettingsPage::General, gen::AutoCrop))->click();
    EXPECT_FALSE(Control(ctl::ZoomIn)->isEnabled());
    // Zoom is free only with both settings at 0: it was enabled with AdjustSkew 0 and CROPAREA 0,
    // locked with 1 and 0, and stays locked with 0 and 1.
    ctx_->CROPAREA = 1;
    static_cast<QCheckBox*>(On(SettingsPage::General, gen::AutoCrop))->click();
    EXPECT_FALSE(Control(ctl::ZoomIn)->isEnabled());
    ctx_->CROPAREA = 0;
}

TEST_F(SettingsWindow, EnterOnAPageTakesOnePictureAndKeepsThePage)
{
    StartWindow();
    Click(Control(ctl::PanelButton));
    QWidget* combo = On(SettingsPage::General, gen::FileTypeCombo);
    combo->setFocus();
    // The key goes to a combo box, which handles keys of its own, and still has to take exactly
    // one picture.
    QTest::keyClick(combo, Qt::Key_Return);
    ASSERT_TRUE(WaitForEntries(1));
    EXPECT_TRUE(General()->isVisible());
    // A black-and-white capture right after: a second colour capture of that Enter
    // would hold the busy flag first and make the next page in colour, or add a third.
    Click(Control(ctl::BwCapture));
    ASSERT_TRUE(WaitForEntries(2));
    CPicture second;
    ASSERT_TRUE(second.Load(ctx_->FilePath + "/IMG_0002.jpg"));
    EXPECT_EQ(second.GetBpp(), 8) << "one Enter took two pictures";
    // The page's own Enter handling, as when the key reaches the page directly.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    // sendEvent calls the page's handler directly, without focus, and returns when it is done, so
    // the accepted flag can be read at once. This is the keypad's Enter; the key above was Return.
    QApplication::sendEvent(Advance(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    ASSERT_TRUE(WaitForEntries(3));
    // A default directory_iterator is the end, so the distance is the number of files: one for
    // each of the three captures.
    EXPECT_EQ(std::distance(fs::directory_iterator(ctx_->FilePath), fs::directory_iterator()), 3);
}

TEST_F(SettingsWindow, BatchButtonStartsTheProcessorOnlyWhenInstalled)
{
    StartWindow();
    auto* button = static_cast<QPushButton*>(On(SettingsPage::Advance, adv::BatchButton));
    QSignalSpy shown(Advance(), &CTable_Advance::MessageShown);
    // No processor is installed yet, so the click has to end in a message.
    button->click();
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString().toStdString(), texts_->Text("errNoBatchProcessor"));

    // An installed processor is started in its own folder.
    const fs::path folder = program_.Path() / "batch";
    fs::create_directories(folder);
    const fs::path program = folder / "PellBatchProcessor";
    // The script stands for the processor and writes its working directory to a relative path, so
    // the file lands wherever it was started. The stream is closed within this statement; Linux
    // refuses to run a file that is still open for writing.
    std::ofstream(program) << "#!/bin/sh\npwd > started\n";
    fs::permissions(program, fs::perms::owner_all);
    ctx_->IMAGEBAT = program.string();
    button->click();
    // Still the one message from before: the second click reported nothing.
    EXPECT_EQ(shown.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(folder / "started"); }, 60000));
    // The shell creates the file before pwd writes to it, so its existence alone does not mean
    // that the path is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFileBytes(folder / "started").size() > 1; }, 60000));
    // canonical resolves symbolic links in the folder's path, and pwd ends its output with a
    // newline.
    EXPECT_EQ(ReadFileBytes(folder / "started"), fs::canonical(folder).string() + "\n");
}

}  // namespace
}  // namespace pell::test
