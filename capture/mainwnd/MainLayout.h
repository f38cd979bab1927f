#pragma once
// Geometry of the main window's controls for a client area, recomputed on every
// resize. Pure arithmetic: the window applies the rectangles with setGeometry.

#include "capture/app/Geometry.h"

#include <optional>
#include <vector>

namespace pell {

struct ControlPlace {
    int Id = 0;
    WidgetRect Rect;
};

class CMainLayout {
public:
    static constexpr int MinimumWidth = 750;
    static constexpr int MinimumHeight = 600;

    // Places every control for a client area of width × height; the settings
    // panel (tab control) is placed only when `panelShown`.
    static CMainLayout Compute(int width, int height, bool panelShown);

    // The rectangle of a control, or nothing for a control that is not placed
    // (the hidden stamp button, the tab control while the panel is hidden).
    std::optional<WidgetRect> Find(int id) const;
    // Like Find, for controls that are always placed (an empty rectangle otherwise).
    WidgetRect At(int id) const;
    const std::vector<ControlPlace>& Places() const { return places_; }

private:
    void Put(int id, WidgetRect rect) { places_.push_back({id, rect}); }
    std::vector<ControlPlace> places_;
};

}  // namespace pell
