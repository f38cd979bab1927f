#pragma once
// The one view that every pane of the viewer follows, so that pictures are
// compared at the same zoom, the same turn and the same place: fit to the pane
// (times a zoom factor) or actual pixels (times a zoom factor), a quarter-turn
// count, and the point in the middle of the pane as fractions of the turned
// picture's width and height.

namespace pell::viewer {

struct PlacedPicture {
    double X = 0, Y = 0, Width = 0, Height = 0;  // the turned picture in the pane
    double Scale = 1;                            // pane pixels per picture pixel
};

class CViewState {
public:
    static constexpr double ZoomStep = 1.25;
    static constexpr double MinZoom = 1.0 / 32, MaxZoom = 32;

    void FitToWindow();
    void ActualSize();
    void ZoomIn();
    void ZoomOut();
    // Quarter turns; the place in the middle turns with the picture.
    void TurnClockwise();
    void TurnCounterClockwise();
    // A drag by (dx, dy) pane pixels over a pane of the given size showing a picture
    // of the given size (before turning).
    void Pan(double dx, double dy, int pictureWidth, int pictureHeight, int paneWidth, int paneHeight);

    PlacedPicture Place(int pictureWidth, int pictureHeight, int paneWidth, int paneHeight) const;

    bool Fitted() const { return fit_; }
    double Zoom() const { return zoom_; }
    // 0 … 3 quarter turns clockwise.
    int QuarterTurns() const { return turns_; }
    double CentreX() const { return cx_; }
    double CentreY() const { return cy_; }

private:
    bool fit_ = true;
    double zoom_ = 1;
    int turns_ = 0;
    double cx_ = 0.5, cy_ = 0.5;
};

}  // namespace pell::viewer
