// The main window's texts in both languages at the default size: every caption
// fits its control, nothing Chinese is left in English, and every control has a
// name a screen reader can read.

#include "MainWindowFixture.h"

#include "capture/dialogs/settings/widgets/PageWidgets.h"
#include "capture/mainwnd/ControlIds.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <set>

namespace pell::test {
namespace {

bool HasChinese(const QString& text)
{
    for (QChar c : text)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) || (c.unicode() >= 0xff00 && c.unicode() <= 0xffef))
            return true;
    return false;
}

class WindowTexts : public MainWindowFixture, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        texts_->FillDefaults();
        texts_->LoadLanguage(GetParam());
    }
    bool English() const { return std::string(GetParam()) == "English"; }
};

TEST_P(WindowTexts, CaptionsFitAndEveryControlHasAName)
{
    StartWindow();
    QTest::mouseClick(Control(ctl::PanelButton), Qt::LeftButton);  // the settings panel shown
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->PaneText(0).contains(QLatin1Char(':')); }, 60000));
    QApplication::processEvents();

    auto* tab = window_->findChild<QTabWidget*>(QStringLiteral("1017"));
    ASSERT_NE(tab, nullptr);
    int captions = 0;
    std::set<QWidget*> seen;
    for (int page = 0; page < tab->count(); ++page) {
    tab->setCurrentIndex(page);
    QApplication::processEvents();
    for (QWidget* w : window_->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window_.get()) || w->property("controlId").isNull() || !seen.insert(w).second)
            continue;
        const std::string id = w->objectName().toStdString();
        const QString caption = CaptionText(w);
        if (!caption.isEmpty()) {
            ++captions;
            EXPECT_LE(CaptionWidth(w), w->width()) << GetParam() << " control " << id << " pt " << w->font().pointSizeF() << " px " << w->font().pixelSize() << " \"" << caption.toStdString()
                                                   << "\"";
        }
        EXPECT_FALSE(w->accessibleName().isEmpty()) << GetParam() << " control " << id << " has no name";
        if (English()) {
            for (const QString& text : {caption, w->toolTip(), w->accessibleName(), w->accessibleDescription()})
                EXPECT_FALSE(HasChinese(text)) << "control " << id << ": " << text.toStdString();
        }
    }
    }
    EXPECT_GT(captions, 50);

    // Picture buttons: their label as name, their tool tip as description.
    for (int id : {ctl::Capture, ctl::BwCapture, ctl::PdfCapture, ctl::Burst, ctl::ZoomIn, ctl::PanelButton}) {
        QWidget* b = Control(id);
        EXPECT_FALSE(b->toolTip().isEmpty()) << id;
        EXPECT_EQ(b->accessibleDescription(), b->toolTip()) << id;
    }
    EXPECT_EQ(Control(ctl::BwCapture)->accessibleName(), static_cast<QLabel*>(Control(ctl::BwLabel))->text());

    // Tab titles side by side within the panel; status panes show their whole text.
    EXPECT_LE(tab->tabBar()->sizeHint().width(), tab->width());
    for (int i = 0; i < tab->count(); ++i) {
        EXPECT_FALSE(tab->tabText(i).isEmpty());
        if (English()) {
            EXPECT_FALSE(HasChinese(tab->tabText(i))) << tab->tabText(i).toStdString();
        }
    }
    for (int i = 0; i < 3; ++i) {
        auto* pane = window_->findChild<QLabel*>(QStringLiteral("pane%1").arg(i));
        ASSERT_NE(pane, nullptr);
        EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->width())
            << "pane " << i << " \"" << pane->text().toStdString() << "\"";
    }
    // The exit button leaves the file list and its scroll bar alone.
    EXPECT_FALSE(Control(ctl::Exit)->geometry().intersects(Control(ctl::FileList)->geometry()));
    if (English()) {
        EXPECT_FALSE(HasChinese(window_->windowTitle()));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts, testing::Values("Chinese", "English"));

}  // namespace
}  // namespace pell::test
