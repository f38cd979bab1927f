#include "capture/mainwnd/MainLayout.h"

#include "capture/mainwnd/ControlIds.h"

namespace pell {

CMainLayout CMainLayout::Compute(int W, int H, bool panelShown)
{
    CMainLayout l;
    // Settings panel and preview.
    if (panelShown)
        l.Put(ctl::SettingsTab, {10, 75, 225, H - 100});
    const int left = panelShown ? 264 : 24;
    const WidgetRect preview{left, 75, W - left - 185, H - 160};
    l.Put(ctl::Preview, preview);
    l.Put(ctl::HScroll, {left, H - 85, preview.W, 15});
    l.Put(ctl::VScroll, {W - 185, 75, 15, preview.H});
    // The exit button sits between the file list and the storage-folder button,
    // covering neither.
    l.Put(ctl::Exit, {W - 82, H - 83, 70, 30});
    l.Put(ctl::PanelButton, {preview.X - 24, preview.Y + preview.H / 2 - 12, 24, 24});

    // Capture row: buttons 48 × 48 at top 5, labels at top 55 reaching down to the
    // preview. A label is centred under its button and as wide as the gap to the
    // neighbouring labels allows, so that English captions fit in one line.
    constexpr int button = 48, step = 78, labelTop = 55, labelHeight = 19;
    struct RowEntry {
        int buttonId, labelId, labelWidth;
    };
    const RowEntry leftRow[] = {
        {ctl::Capture, ctl::CaptureLabel, 74},
        {ctl::BwCapture, ctl::BwLabel, 74},
        {ctl::BarcodeCapture, ctl::BarcodeLabel, 74},
        {ctl::IdCardRecognition, ctl::IdCardLabel, 82},
        {ctl::PdfCapture, ctl::PdfLabel, 68},
    };
    int x = 20;
    auto centred = [](int buttonX, int width) { return buttonX + button / 2 - width / 2; };
    for (const RowEntry& e : leftRow) {
        l.Put(e.buttonId, {x, 5, button, button});
        l.Put(e.labelId, {centred(x, e.labelWidth), labelTop, e.labelWidth, labelHeight});
        x += step;
    }
    l.Put(ctl::Burst, {W - 78, 5, button, button});
    l.Put(ctl::BurstLabel, {centred(W - 78, 74), labelTop, 74, labelHeight});
    l.Put(ctl::IdDocCapture, {W - 156, 5, button, button});
    l.Put(ctl::IdDocLabel, {centred(W - 156, 74), labelTop, 74, labelHeight});

    // Row below the preview: 32 × 32 buttons at top H − 57, 3 pixels apart.
    constexpr int small = 32, gap = 3;
    const int rowTop = H - 57;
    const WidgetRect fullWindow{preview.Right() - gap - small, rowTop, small, small};
    const WidgetRect zoomIn{fullWindow.X - gap - small, rowTop, small, small};
    l.Put(ctl::FullWindow, fullWindow);
    l.Put(ctl::ZoomIn, zoomIn);
    x = preview.X + 5;
    for (int id : {ctl::CropOff, ctl::CropOn, ctl::RotateCounterClockwise, ctl::RotateClockwise, ctl::ZoomOut}) {
        l.Put(id, {x, rowTop, small, small});
        x += small + gap;
    }
    const int sliderLeft = x;  // 3 pixels after the zoom-out button
    l.Put(ctl::ZoomSlider, {sliderLeft, rowTop, zoomIn.X - gap - sliderLeft, small});

    // Right column.
    l.Put(ctl::OpenFolder, {W - 165, 75, 155, 25});
    l.Put(ctl::FileList, {W - 165, 103, 155, H - 190});
    l.Put(ctl::ChooseFolder, {W - 165, H - 50, 155, 25});
    return l;
}

std::optional<WidgetRect> CMainLayout::Find(int id) const
{
    for (const ControlPlace& p : places_)
        if (p.Id == id)
            return p.Rect;
    return std::nullopt;
}

WidgetRect CMainLayout::At(int id) const
{
    return Find(id).value_or(WidgetRect{});
}

}  // namespace pell
