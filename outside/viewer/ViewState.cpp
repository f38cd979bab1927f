#include "outside/viewer/ViewState.h"

#include <algorithm>

namespace pell::viewer {

void CViewState::FitToWindow()
{
    fit_ = true;
    zoom_ = 1;
    cx_ = cy_ = 0.5;
}

void CViewState::ActualSize()
{
    fit_ = false;
    zoom_ = 1;
}

void CViewState::ZoomIn()
{
    zoom_ = std::min(MaxZoom, zoom_ * ZoomStep);
}

void CViewState::ZoomOut()
{
    zoom_ = std::max(MinZoom, zoom_ / ZoomStep);
}

void CViewState::TurnClockwise()
{
    turns_ = (turns_ + 1) % 4;
    const double x = cx_;
    cx_ = 1 - cy_;
    cy_ = x;
}

void CViewState::TurnCounterClockwise()
{
    turns_ = (turns_ + 3) % 4;
    const double x = cx_;
    cx_ = cy_;
    cy_ = 1 - x;
}

void CViewState::Pan(double dx, double dy, int pictureWidth, int pictureHeight, int paneWidth, int paneHeight)
{
    const PlacedPicture p = Place(pictureWidth, pictureHeight, paneWidth, paneHeight);
    // Only a picture larger than its pane moves; the place stays on the picture.
    if (p.Width > paneWidth)
        cx_ = std::clamp(cx_ - dx / p.Width, 0.0, 1.0);
    if (p.Height > paneHeight)
        cy_ = std::clamp(cy_ - dy / p.Height, 0.0, 1.0);
}

namespace {

// The picture's edge along one axis: centred when it fits, else the centre
// fraction in the middle of the pane, kept from leaving a gap at either side.
double Edge(double shown, int pane, double centre)
{
    if (shown <= pane)
        return (pane - shown) / 2;
    return std::clamp(pane / 2.0 - centre * shown, pane - shown, 0.0);
}

}  // namespace

PlacedPicture CViewState::Place(int pictureWidth, int pictureHeight, int paneWidth, int paneHeight) const
{
    PlacedPicture p;
    if (pictureWidth <= 0 || pictureHeight <= 0 || paneWidth <= 0 || paneHeight <= 0)
        return p;
    const bool quarter = turns_ % 2 == 1;
    const double w = quarter ? pictureHeight : pictureWidth;
    const double h = quarter ? pictureWidth : pictureHeight;
    p.Scale = fit_ ? std::min(paneWidth / w, paneHeight / h) * zoom_ : zoom_;
    p.Width = w * p.Scale;
    p.Height = h * p.Scale;
    p.X = Edge(p.Width, paneWidth, cx_);
    p.Y = Edge(p.Height, paneHeight, cy_);
    return p;
}

}  // namespace pell::viewer
