#pragma once
// The property sheets the window offers for one capture engine (the main camera's,
// or a second camera's): the engine calls back into this host to show them, so the
// engine's own sequence (stop, choose, restart; event 10005 after the device sheet)
// stays in the engine.

#include "capture/video/IVideo.h"

class QWidget;

namespace pell {

class CUIConfig;

class CCameraPropertySheets final : public IPropertySheetHost {
public:
    // Both borrowed; the sheets are modal over `owner`.
    CCameraPropertySheets(const CUIConfig& texts, QWidget* owner) : texts_(texts), owner_(owner) {}

    void ShowDeviceSheet(IVideo& video) override;
    int ChooseFormat(const std::vector<VideoFormatInfo>& formats, VideoFormatInfo& chosen) override;

private:
    const CUIConfig& texts_;
    QWidget* owner_;
};

// "Image settings": the device sheet of `video`'s camera; 10005 follows when it closes.
int ShowImageSettings(IVideo& video, const CUIConfig& texts, QWidget* owner);
// "Device settings": the format sheet; the stream restarts with the chosen format.
int ShowDeviceSettings(IVideo& video, const CUIConfig& texts, QWidget* owner);

}  // namespace pell
