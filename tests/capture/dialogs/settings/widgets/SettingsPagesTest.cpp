// The settings pages on their own: every caption fits its control in both
// languages, measured with the fonts the window uses; the display-mode toggle.

#include "capture/app/AppContext.h"
#include "capture/dialogs/settings/SettingsPageLayout.h"
#include "capture/dialogs/settings/widgets/PageWidgets.h"
#include "capture/dialogs/settings/widgets/Table_Advance.h"
#include "capture/dialogs/settings/widgets/Table_General.h"
#include "capture/image/watermark/WaterMarkSettings.h"
#include "capture/settings/UIConfig.h"
#include "tests/capture/mainwnd/widgets/MainWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

// The parameter is the language name handed to LoadLanguage, so each test below runs once per
// language.
class SettingsPages : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        QtApp();
        // The tests work on a copy of the configuration and language files in a temporary folder,
        // so nothing they write reaches the source tree. The copy must be there before the context
        // and the texts are built from that folder.
        fs::copy(fs::path(PELL_SOURCE_DIR) / "data" / "cfg", program_.Path() / "cfg", fs::copy_options::recursive);
        fs::copy(fs::path(PELL_SOURCE_DIR) / "data" / "lang", program_.Path() / "lang", fs::copy_options::recursive);
        ctx_ = std::make_unique<CAppContext>(program_.Text() + "/");
        ctx_->SaveOnExit = false;
        texts_ = std::make_unique<CUIConfig>(program_.Text() + "/");
        texts_->FillDefaults();
        texts_->LoadLanguage(GetParam());
    }

    // The folder is declared first and is therefore removed last, after the context and the texts
    // that were built from it.
    TempFolder program_;
    std::unique_ptr<CAppContext> ctx_;
    std::unique_ptr<CUIConfig> texts_;
    WaterMarkSettings watermark_;
};

// Every caption of both pages fits its control, in either display mode.
TEST_P(SettingsPages, EveryCaptionFitsItsControl)
{
    for (int mode : {0, 1}) {
        // The mode is set before the pages are built, so each round measures pages constructed in
        // that mode.
        ctx_->ResolutionShowMode = mode;
        CTable_General general(*ctx_, *texts_);
        CTable_Advance advance(*ctx_, *texts_, &watermark_);
        for (QWidget* page : {static_cast<QWidget*>(&general), static_cast<QWidget*>(&advance)}) {
            // Applies the style and its fonts now; the pages are not shown here, and a width
            // measured earlier could belong to another font.
            page->ensurePolished();
            const auto controls = PageControls(page == &general ? SettingsPage::General : SettingsPage::Advance);
            for (const PageControl& c : controls) {
                // Widgets are found by object name, which is the control's number as text. A
                // control in the table without a widget of that name ends the test.
                QWidget* w = page->findChild<QWidget*>(QString::number(c.Id));
                ASSERT_NE(w, nullptr) << c.Id;
                EXPECT_EQ(w->geometry(), QRect(c.Rect.X, c.Rect.Y, c.Rect.W, c.Rect.H)) << c.Id;
                const int needed = CaptionWidth(w);
                EXPECT_LE(needed, w->width()) << GetParam() << " page " << page->objectName().toStdString() << " control "
                                              << c.Id << " needs " << needed;
                // Controls with no caption width are left out of the checks for an accessible name
                // and the smallest font size.
                if (needed > 0) {
                    EXPECT_FALSE(w->accessibleName().isEmpty()) << c.Id;
                    EXPECT_GE(w->font().pointSizeF(), 7.0) << c.Id;
                }
            }
        }
    }
}

TEST_P(SettingsPages, DisplayModeToggleSwitchesTheListsAndIsHiddenWithoutDpi)
{
    ctx_->ResolutionShowMode = 0;
    // The value is set before the page is built; the DPI list must show 300 even while it is
    // hidden.
    ctx_->DPI = 300;
    {
        CTable_General page(*ctx_, *texts_);
        page.show();
        auto* button = static_cast<QPushButton*>(page.Control(gen::ShowModeButton));
        EXPECT_TRUE(button->isVisible());
        // The caption names the list now on view, not the one a click would bring: the resolution
        // text in mode 0, the DPI text in mode 1.
        EXPECT_EQ(button->text().toStdString(), texts_->Text("resolutionButton"));
        EXPECT_TRUE(page.Control(gen::ResolutionCombo)->isVisible());
        EXPECT_FALSE(page.Control(gen::DpiCombo)->isVisible());
        auto* dpi = static_cast<QComboBox*>(page.Control(gen::DpiCombo));
        EXPECT_EQ(dpi->currentText(), QStringLiteral("300"));
        button->click();
        EXPECT_EQ(ctx_->ResolutionShowMode, 1);
        EXPECT_EQ(button->text().toStdString(), texts_->Text("dpiString"));
        EXPECT_FALSE(page.Control(gen::ResolutionCombo)->isVisible());
        EXPECT_TRUE(dpi->isVisible());
        dpi->setCurrentIndex(0);
        // Emitted by hand, because setCurrentIndex alone does not send activated(). The setting
        // then holds the DPI value from the list, not its index.
        emit dpi->activated(0);
        EXPECT_EQ(ctx_->DPI, ctx_->DPIList[0]);
        button->click();
        EXPECT_EQ(ctx_->ResolutionShowMode, 0);
    }
    ctx_->SupportDPI = 0;
    ctx_->ResolutionShowMode = 1;  // stored DPI mode: without DPI support the size list rules
    // A new page is built because support for DPI is looked at here from the start; the first page
    // ended with its block.
    CTable_General page(*ctx_, *texts_);
    page.show();
    EXPECT_FALSE(page.Control(gen::ShowModeButton)->isVisible());
    EXPECT_TRUE(page.Control(gen::ResolutionCombo)->isVisible());
    EXPECT_FALSE(page.Control(gen::DpiCombo)->isVisible());
    const WidgetRect moved = SizeLabelWithoutButton();
    EXPECT_EQ(page.Control(gen::SizeLabel)->geometry(), QRect(moved.X, moved.Y, moved.W, moved.H));
    // The moved label has a different width from its place in the table, so its caption is
    // measured once more.
    EXPECT_LE(CaptionWidth(page.Control(gen::SizeLabel)), moved.W);
}

TEST_P(SettingsPages, JpegSliderStoresTheRatioAndShowsTheQuality)
{
    CTable_Advance page(*ctx_, *texts_, &watermark_);
    auto* slider = static_cast<QSlider*>(page.Control(adv::JpegSlider));
    auto* box = static_cast<QLineEdit*>(page.Control(adv::JpegValue));
    EXPECT_EQ(slider->value(), ctx_->CompressRatio);
    EXPECT_EQ(box->text(), QString::number(100 - ctx_->CompressRatio));
    // The slider position is stored as it is and the box shows the rest to 100: position 30 gives
    // CompressRatio 30 and the text "70". The two ends, 0 and 100, are tried as well.
    for (auto [position, shown] : {std::pair{30, "70"}, std::pair{0, "100"}, std::pair{100, "0"}}) {
        slider->setSliderDown(true);
        slider->setSliderPosition(position);
        slider->setSliderDown(false);
        EXPECT_EQ(ctx_->CompressRatio, position);
        EXPECT_EQ(box->text(), QString::fromUtf8(shown));
    }
    auto* label = static_cast<QLabel*>(page.Control(adv::JpegLabel));
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("JPG ")));
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsPages, testing::Values("Chinese", "English"));

}  // namespace
}  // namespace pell::test
