#pragma once
// Wires the second-camera page into the main window: the page on the settings
// tab, its parts and its opening at start, the main picture's place after every
// layout change, and camera arrivals and removals.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTabWidget;
class QWidget;

namespace pell {

class CAppContext;
class CDialog_CameraTwo;
class CPreview;
class CUIConfig;
class ICameraTwoState;
class IImageControl;
class IVideo;

// The page as the tab's last page; null (and no page) without a maker of the
// second engine. `window` is watched for minimising.
CDialog_CameraTwo* AddCameraTwoPage(QTabWidget& tab, CAppContext& ctx, const CUIConfig& texts,
                                    const std::function<std::unique_ptr<IVideo>()>& makeSecondVideo,
                                    QWidget* window);
// Hands the page its parts and opens the second camera when it was open at the
// last exit (with the floating preview when its custom spot was on).
void StartCameraTwo(CDialog_CameraTwo& page, CAppContext& ctx, IVideo* main, IImageControl* image,
                    ICameraTwoState* window);
// The main picture's screen rectangle and scale for the floating preview.
void PlaceCameraTwoFloat(CDialog_CameraTwo& page, const CPreview& preview, int captureWidth, int rotateMode);

}  // namespace pell
