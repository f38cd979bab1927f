// The frames over the main window's preview: the crop frame drawn with the mouse
// is what a capture saves, at the picture's rotations.

#include "MainWindowFixture.h"

#include "capture/dialogs/fullwindow/Dialog_FullWindow.h"
#include "capture/dialogs/fullwindow/Dialog_FullWindowBar.h"
#include "capture/mainwnd/ControlIds.h"
#include "capture/preview/widgets/PopDlg.h"
#include "capture/preview/widgets/Preview.h"
#include "platform/picture/Picture.h"

#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>

namespace pell::test {
namespace {

namespace fs = std::filesystem;

using PreviewFramesTest = MainWindowFixture;

fs::path NewestFile(const std::string& folder)
{
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files.empty() ? fs::path() : files.back();
}

TEST_F(PreviewFramesTest, CropFrameDrawnWithTheMouseIsWhatIsSavedAtEachRotation)
{
    StartWindow();
    QWidget* cropOn = Control(ctl::CropOn);
    QWidget* cropOff = Control(ctl::CropOff);
    ASSERT_TRUE(cropOn->isEnabled());
    EXPECT_FALSE(cropOff->isEnabled());
    QTest::mouseClick(cropOn, Qt::LeftButton);
    EXPECT_EQ(ctx_->CROPAREA, 1);
    EXPECT_FALSE(cropOn->isEnabled());
    EXPECT_TRUE(cropOff->isEnabled());
    CPopDlg* overlay = window_->Overlay();
    ASSERT_TRUE(overlay && overlay->isVisible());
    EXPECT_EQ(overlay->size(), window_->Preview()->size());

    int saved = 0;
    for (int rotation : {0, 1}) {
        if (rotation == 1)
            QTest::mouseClick(Control(ctl::RotateCounterClockwise), Qt::LeftButton);
        ASSERT_EQ(ctx_->RotateMode, rotation);
        // Wait for a frame painted in this orientation.
        const long painted = window_->Preview()->FramesPainted();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Preview()->FramesPainted() > painted + 1; }, 60000));
        // A frame wider than high, drawn from a point outside the frame before (in
        // the upper part of the picture first, then in its lower part).
        const IntRect p = window_->Preview()->GetPictureRect();
        const int top = rotation == 0 ? 1 : 5, bottom = rotation == 0 ? 3 : 6;
        const QPoint from(p.Left + p.Width() / 8, p.Top + top * p.Height() / 8);
        const QPoint to(p.Left + 7 * p.Width() / 8, p.Top + bottom * p.Height() / 8);
        QTest::mousePress(overlay, Qt::LeftButton, {}, from);
        QTest::mouseMove(overlay, (from + to) / 2);
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, to);
        EXPECT_EQ(ctx_->CropAreaRect, (IntRect{from.x(), from.y(), to.x(), to.y()})) << rotation;

        QTest::mouseClick(Control(ctl::Capture), Qt::LeftButton);
        ASSERT_TRUE(WaitForEntries(++saved));
        CPicture picture;
        ASSERT_TRUE(picture.Load(NewestFile(ctx_->FilePath)));
        // The frame in preview-frame pixels, which are capture pixels here (640 × 480).
        EXPECT_NEAR(picture.GetWidth(), ctx_->CropFrameRect.Width(), 2) << rotation;
        EXPECT_NEAR(picture.GetHeight(), ctx_->CropFrameRect.Height(), 2) << rotation;
        EXPECT_GT(picture.GetWidth(), picture.GetHeight()) << "wide as drawn, rotation " << rotation;
    }

    QTest::mouseClick(cropOff, Qt::LeftButton);
    EXPECT_EQ(ctx_->CROPAREA, 0);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(cropOn->isEnabled());
}

TEST_F(PreviewFramesTest, SkewFrameFollowsTheTrackerWhileAutomaticCropIsOn)
{
    ctx_->AdjustSkew = 1;
    ctx_->SupportShowRect = 1;
    StartWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->SkewFrameResult().stable == 1; }, 300000));
    // The outline is drawn in green over the picture.
    const long painted = window_->Preview()->FramesPainted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Preview()->FramesPainted() > painted + 1; }, 60000));
    const QImage shown = window_->Preview()->grab().toImage();
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            green += c.green() == 255 && c.red() == 0 && c.blue() == 0;
        }
    EXPECT_GT(green, 100);
}

TEST_F(PreviewFramesTest, FullWindowViewOpensOnDoubleClickAndCtrlFAndCapturesWithItsOwnButton)
{
    StartWindow();
    CDialog_FullWindow* view = window_->FullWindow();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    CPreview* shown = view->Preview();

    QTest::mouseDClick(window_->Preview(), Qt::LeftButton);
    ASSERT_TRUE(view->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->FramesPainted() > 1; }, 60000));
    EXPECT_EQ(shown->size(), view->size());

    // Ten wheel turns away from the operator zoom to 3.0; Ctrl+H goes back to 1.0.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
    EXPECT_FLOAT_EQ(shown->View().Zoom(), 3.0f);
    QTest::keyClick(view, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(shown->View().Zoom(), 1.0f);

    // Escape leaves, and no more frames are painted into the view.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    const long left = shown->FramesPainted();
    const long main = window_->Preview()->FramesPainted();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Preview()->FramesPainted() > main + 3; }, 60000));
    EXPECT_LE(shown->FramesPainted(), left + 1);  // at most the one already on its way

    // Ctrl+F opens it again; its capture button saves a picture; 1021 leaves.
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(view->isVisible());
    QTest::mouseClick(view->Bar()->Button(1032), Qt::LeftButton);
    ASSERT_TRUE(WaitForEntries(1));
    QTest::mouseClick(view->Bar()->Button(1021), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
}

}  // namespace
}  // namespace pell::test
