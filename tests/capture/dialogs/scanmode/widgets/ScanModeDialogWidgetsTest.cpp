// The scan-mode dialog offscreen: switches edited in it reach cfg/captureMode.xml
// when the program ends and are read back at the next start.

#include "capture/app/AppContext.h"
#include "capture/dialogs/scanmode/widgets/DialogCaptureMode.h"
#include "capture/settings/UIConfig.h"

#include "tests/support/TempProgramFolder.h"
#include "tests/support/WidgetsApplication.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace pell {
namespace {

// Drives the scan-mode dialog through its real widgets and follows the edits into
// cfg/captureMode.xml. SetUp copies the list of modes into a temporary program folder, where a
// CAppContext reads it. The dialog edits the modes of that context, and the context writes them
// back when it is destroyed, so a second context on the same folder shows what was saved.
class ScanModeDialogWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WidgetsApp();
        std::filesystem::copy_file(std::filesystem::path(PELL_SOURCE_DIR) / "data/cfg/captureMode.xml",
                                   program.Root() / "cfg/captureMode.xml");
    }
    // Widgets carry their control id as object name; an unknown id gives null.
    static QCheckBox* Box(QWidget* dialog, int id) { return dialog->findChild<QCheckBox*>(QString::number(id)); }

    test::TempProgramFolder program;
    // Built from the program folder, so it must stay declared after it.
    CUIConfig texts{program.Folder()};
};

TEST_F(ScanModeDialogWidgets, EditedSwitchesReachTheFileAtExitAndAreReadBack)
{
    {
        CAppContext ctx(program.Folder());
        ASSERT_EQ(ctx.CaptureModes.size(), 4u);
        ctx.CaptureModeIndex = 1;
        // Set up before the dialog opens, because ShowScanModeDialog returns only once the dialog
        // has closed. An ASSERT in here leaves just the lambda, not the test.
        test::WhenModalOpens([&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>(QStringLiteral("1153"));
            ASSERT_TRUE(list);
            EXPECT_EQ(list->count(), 4);
            EXPECT_EQ(list->currentRow(), 1);
            EXPECT_EQ(list->item(3)->text(), QStringLiteral("自动识别"));
            Box(d, 1017)->click();  // brightness balance of "文档" off
            list->setCurrentRow(3);
            EXPECT_FALSE(Box(d, 1122)->isEnabled());  // colour detection decides
            Box(d, 1155)->click();
            EXPECT_TRUE(Box(d, 1122)->isEnabled());
            Box(d, 1122)->click();
            Box(d, 1154)->click();
            list->setCurrentRow(0);
            EXPECT_FALSE(Box(d, 1017)->isEnabled());
            Box(d, 1017)->click();  // disabled: nothing changes
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton);
        });
        ShowScanModeDialog(ctx, texts, nullptr);
        EXPECT_EQ(ctx.CaptureModeIndex, 1);  // the mode in use stays
        // Nothing is written before the program ends.
        EXPECT_NE(program.Read("cfg/captureMode.xml").find("BrightBalance=\"1\" BackClean=\"1\""), std::string::npos);
    }
    // The inner scope has ended, so the first context is gone and its modes are on disk.
    CAppContext next(program.Folder());
    ASSERT_EQ(next.CaptureModes.size(), 4u);
    EXPECT_EQ(next.CaptureModes[0], (CaptureMode{"原图", false, false, false, false, false}));
    EXPECT_EQ(next.CaptureModes[1], (CaptureMode{"文档", false, false, true, true, true}));
    EXPECT_EQ(next.CaptureModes[2], (CaptureMode{"彩色文档", false, true, false, false, true}));
    // Colour detection was cleared, which unlocked the others; then text and denoise were switched
    // on.
    EXPECT_EQ(next.CaptureModes[3], (CaptureMode{"自动识别", false, false, false, true, true}));
}

TEST_F(ScanModeDialogWidgets, NoModeInUseShowsAnEmptyListAndLockedSwitches)
{
    CAppContext ctx(program.Folder());
    // Keeps this context from writing the modes back when it is destroyed.
    ctx.SaveOnExit = false;
    ctx.CaptureModeIndex = -1;
    CDialogCaptureMode dialog(ctx, texts);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("1153"))->count(), 0);
    for (int id : {1155, 1017, 1121, 1122, 1154}) {
        QCheckBox* box = Box(&dialog, id);
        ASSERT_TRUE(box) << id;
        EXPECT_FALSE(box->isEnabled()) << id;
        EXPECT_EQ(box->accessibleName(), box->text());
        EXPECT_FALSE(box->text().isEmpty());
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("扫描模式"));
}

}  // namespace
}  // namespace pell
