/*
 * Drives a real viewer window through its named actions and simulated mouse events, then reads
 * back its panes and shared view state. The window makes a pane per file, up to four, and a zoom,
 * turn or drag goes into the one state that all panes draw from. Each test gets a new window and
 * six small PNG files.
 */
#include "outside/viewer/widgets/ViewerWindow.h"

#include "outside/viewer/widgets/PicturePane.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace pell::viewer {
namespace {

// Qt allows one application object per process and keeps references to argc and argv, so all of
// them are static. The object is never deleted, which avoids tearing Qt down during static
// destruction.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "viewer-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ViewerWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        App();
        for (int i = 0; i < 6; ++i) {
            // Widths run 40, 60, 80 and so on, so a pane's picture width tells which file it
            // shows.
            CPicture p(40 + 20 * i, 30, 24);
            const std::string path = folder_.File("page " + std::to_string(i) + ".png");
            ASSERT_TRUE(p.Save(path, PictureFormat::Png));
            files_.push_back(path);
        }
        window_ = std::make_unique<CViewerWindow>();
        window_->resize(1000, 500);
        window_->show();
    }

    TempFolder folder_{"viewer-window"};
    std::vector<std::string> files_;
    // Declared last, so the window is destroyed before the folder its files came from.
    std::unique_ptr<CViewerWindow> window_;
};

TEST_F(ViewerWindowTest, ShowsUpToFourPicturesSideBySide)
{
    struct Case {
        size_t files, panes;
        bool status;
    } cases[] = {{1, 1, false}, {2, 2, false}, {4, 4, false}, {6, 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        window_->ShowFiles({files_.begin(), files_.begin() + long(c.files)});
        ASSERT_EQ(window_->Panes().size(), c.panes);
        // Pending layout events must run first, or the pane positions compared below would not be
        // settled.
        QApplication::processEvents();
        for (size_t i = 0; i < c.panes; ++i) {
            EXPECT_EQ(window_->Panes()[i]->Caption(), QStringLiteral("page %1.png").arg(i));
            EXPECT_EQ(window_->Panes()[i]->Picture().width(), 40 + 20 * int(i));
            if (i > 0) {
                EXPECT_GT(window_->Panes()[i]->geometry().left(), window_->Panes()[i - 1]->geometry().right());
            }
        }
        // The status names the shortfall only if files were left out: six files in four panes give
        // "4 of 6".
        EXPECT_EQ(window_->StatusText().contains(QStringLiteral("4 of 6")), c.status);
    }
}

TEST_F(ViewerWindowTest, ZoomTurnAndDragApplyToEveryPane)
{
    window_->ShowFiles({files_[0], files_[3]});
    QApplication::processEvents();
    window_->Action(QStringLiteral("actual"))->trigger();
    window_->Action(QStringLiteral("zoomIn"))->trigger();
    window_->Action(QStringLiteral("turnRight"))->trigger();
    EXPECT_FALSE(window_->State().Fitted());
    // Actual size sets the zoom to 1, so a single step leaves exactly ZoomStep.
    EXPECT_DOUBLE_EQ(window_->State().Zoom(), CViewState::ZoomStep);
    EXPECT_EQ(window_->State().QuarterTurns(), 1);

    // Zoomed far in, a drag over one pane moves the view of both.
    for (int i = 0; i < 30; ++i)
        window_->Action(QStringLiteral("zoomIn"))->trigger();
    // After one zoom step the turned 40 × 30 picture is still far smaller than its pane and could
    // not be dragged, hence the thirty further steps.
    CPicturePane* first = window_->Panes()[0];
    const double before = window_->State().CentreX();
    const QPoint from = first->PictureArea().center();
    QTest::mousePress(first, Qt::LeftButton, {}, from);
    QTest::mouseMove(first, from + QPoint(-40, 0));
    QTest::mouseRelease(first, Qt::LeftButton, {}, from + QPoint(-40, 0));
    // Dragging left pulls the picture left, so the middle of the view moves right and its fraction
    // grows.
    EXPECT_GT(window_->State().CentreX(), before);

    window_->Action(QStringLiteral("fit"))->trigger();
    EXPECT_TRUE(window_->State().Fitted());
    EXPECT_DOUBLE_EQ(window_->State().CentreX(), 0.5);
}

TEST_F(ViewerWindowTest, AFileThatCannotBeOpenedShowsWhyInItsPane)
{
    window_->ShowFiles({files_[0], folder_.File("missing.jpg")});
    ASSERT_EQ(window_->Panes().size(), 2u);
    EXPECT_FALSE(window_->Panes()[0]->Picture().isNull());
    EXPECT_TRUE(window_->Panes()[1]->Picture().isNull());
    // A failed file keeps its pane and caption, so the positions of the other files do not shift.
    EXPECT_FALSE(window_->Panes()[1]->Error().isEmpty());
    EXPECT_EQ(window_->Panes()[1]->Caption(), QStringLiteral("missing.jpg"));
}

}  // namespace
}  // namespace pell::viewer
