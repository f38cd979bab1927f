#pragma once
// The comparison window: two to four pictures side by side (one alone when only
// one is given), all following one view: fit to window, actual size, zoom, turns
// and dragging move every picture together. Multi-page TIFF files page together.
// More than four files: the first four are shown and the status bar says so.

#include "outside/viewer/ViewState.h"
#include "outside/viewer/ViewerPicture.h"

#include <QMainWindow>

#include <string>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;

namespace pell::viewer {

class CPicturePane;

class CViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int MaxPanes = 4;

    explicit CViewerWindow(QWidget* parent = nullptr);

    // Replaces the pictures shown.
    void ShowFiles(const std::vector<std::string>& files);

    const std::vector<CPicturePane*>& Panes() const { return panes_; }
    const CViewState& State() const { return state_; }
    QAction* Action(const QString& name) const;
    QString StatusText() const;

private:
    void CreateActions();
    void Refresh();
    void ShowPage(int delta);
    void OnDragged(CPicturePane* pane, QPoint delta);
    void OnOpen();

    struct Shown {
        std::string Path;
        ViewerPicture Picture;
    };

    CViewState state_;
    std::vector<Shown> shown_;
    std::vector<CPicturePane*> panes_;
    QHBoxLayout* row_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* status_ = nullptr;
};

}  // namespace pell::viewer
