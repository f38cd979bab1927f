/*
 * Links the second-camera page to the main window in three steps. AddCameraTwoPage builds the page
 * around a second engine, StartCameraTwo hands over the parts and may reopen the camera, and
 * PlaceCameraTwoFloat passes on where the main picture lies on the screen. The last two take the
 * page by reference, so a caller must first check the first one's result for null.
 */
#include "capture/mainwnd/widgets/CameraTwoLink.h"

#include "capture/app/AppContext.h"
#include "capture/dialogs/cameratwo/FloatPlacement.h"
#include "capture/dialogs/cameratwo/widgets/Dialog_CameraTwo.h"
#include "capture/preview/widgets/Preview.h"
#include "capture/settings/UIConfig.h"

#include <QScrollArea>
#include <QTabWidget>

namespace pell {

CDialog_CameraTwo* AddCameraTwoPage(QTabWidget& tab, CAppContext& ctx, const CUIConfig& texts,
                                    const std::function<std::unique_ptr<IVideo>()>& makeSecondVideo,
                                    QWidget* window)
{
    std::unique_ptr<IVideo> second = makeSecondVideo ? makeSecondVideo() : nullptr;
    if (!second)
        return nullptr;
    auto* page = new CDialog_CameraTwo(ctx, texts, std::move(second));
    // A scroll area, so a small window never cuts the page off.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("cameraTwoScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // From here the scroll area owns the page, and addTab gives the scroll area to the tab; the
    // returned pointer is only borrowed.
    scroll->setWidget(page);
    tab.addTab(scroll, QString::fromStdString(texts.Text("cameraTwoTable")));
    page->WatchWindow(window);
    return page;
}

void StartCameraTwo(CDialog_CameraTwo& page, CAppContext& ctx, IVideo* main, IImageControl* image,
                    ICameraTwoState* window)
{
    page.SetParts(main, image, window);
    if (!ctx.openCameraTwo)
        return;
    if (page.OpenCameraTwo() && ctx.openCameraTwoCusPos)
        page.ShowCameraTwoFloat();
}

void PlaceCameraTwoFloat(CDialog_CameraTwo& page, const CPreview& preview, int captureWidth, int rotateMode)
{
    const IntRect r = preview.GetPictureRect();
    // The picture rectangle is relative to the preview: with the preview at (100, 50) on the
    // screen, a picture at (10, 20) starts at (110, 70).
    const QPoint topLeft = preview.mapToGlobal(QPoint(r.Left, r.Top));
    page.SetPictureRect(QRect(topLeft.x(), topLeft.y(), r.Width(), r.Height()),
                        PictureDisplayScale(r.Width(), r.Height(), rotateMode, captureWidth));
}

}  // namespace pell
