/*
 * Owns the one view state and the opened files, and keeps the panes in step with them. Toolbar
 * actions and signals from the panes change the state or reopen pages, then call Refresh, which
 * hands over new pictures and asks for repaints. Entry i of shown_ belongs to entry i of panes_,
 * so both lists must be rebuilt together, as ShowFiles does.
 */
#include "outside/viewer/widgets/ViewerWindow.h"

#include "outside/viewer/widgets/PicturePane.h"
#include "platform/qtimage/QtImageConvert.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace pell::viewer {

namespace {

// Reads the bytes as UTF-8. The result serves for display only; files are opened through the
// original byte string.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString FileName(const std::string& path)
{
    return QFileInfo(Q(path)).fileName();
}

}  // namespace

// The widgets made here get Qt parents, which delete them; the member pointers only refer to them.
CViewerWindow::CViewerWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("PellView"));
    resize(1200, 700);
    auto* central = new QWidget(this);
    row_ = new QHBoxLayout(central);
    row_->setContentsMargins(4, 4, 4, 4);
    row_->setSpacing(4);
    empty_ = new QLabel(tr("No pictures given. Open one to four pictures to compare them."), central);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAccessibleName(empty_->text());
    row_->addWidget(empty_);
    setCentralWidget(central);
    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    CreateActions();
}

void CViewerWindow::CreateActions()
{
    QToolBar* bar = addToolBar(tr("View"));
    bar->setObjectName(QStringLiteral("viewBar"));
    bar->setMovable(false);
    // Makes one action with its toolbar button and shortcuts. The object name is the key by which
    // Action finds it, and keys must not be empty because its first entry goes into the tooltip.
    auto add = [&](const char* name, const QString& text, QList<QKeySequence> keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setToolTip(text + QStringLiteral(" (") + keys.front().toString(QKeySequence::NativeText) +
                           QStringLiteral(")"));
        connect(action, &QAction::triggered, this, slot);
        bar->addAction(action);
        // Registered with the window too, so that the shortcuts do not depend on the toolbar being
        // visible.
        addAction(action);
        return action;
    };
    add("open", tr("Open…"), {QKeySequence::Open}, [this] { OnOpen(); });
    bar->addSeparator();
    add("fit", tr("Fit to window"), {QKeySequence(Qt::Key_F)}, [this] {
        state_.FitToWindow();
        Refresh();
    });
    add("actual", tr("1:1"), {QKeySequence(Qt::Key_1)}, [this] {
        state_.ActualSize();
        Refresh();
    });
    // On many keyboards "+" is Shift with "=", so accepting "=" lets the same key zoom without
    // Shift.
    add("zoomIn", tr("Zoom in"), {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)}, [this] {
        state_.ZoomIn();
        Refresh();
    });
    add("zoomOut", tr("Zoom out"), {QKeySequence(Qt::Key_Minus)}, [this] {
        state_.ZoomOut();
        Refresh();
    });
    bar->addSeparator();
    add("turnLeft", tr("Turn left"), {QKeySequence(Qt::Key_L)}, [this] {
        state_.TurnCounterClockwise();
        Refresh();
    });
    add("turnRight", tr("Turn right"), {QKeySequence(Qt::Key_R)}, [this] {
        state_.TurnClockwise();
        Refresh();
    });
    bar->addSeparator();
    add("previousPage", tr("Previous page"), {QKeySequence(Qt::Key_PageUp)}, [this] { ShowPage(-1); });
    add("nextPage", tr("Next page"), {QKeySequence(Qt::Key_PageDown)}, [this] { ShowPage(1); });
}

// Searches the window's children by object name; the result is null when no action has that name.
QAction* CViewerWindow::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

QString CViewerWindow::StatusText() const
{
    return status_->text();
}

void CViewerWindow::ShowFiles(const std::vector<std::string>& files)
{
    // Deleting a pane also takes it out of the row layout and ends its signal connections.
    for (CPicturePane* pane : panes_)
        delete pane;
    panes_.clear();
    shown_.clear();
    // Resets zoom and place, but not the quarter turns, which carry over to the new files.
    state_.FitToWindow();
    const size_t count = std::min<size_t>(files.size(), MaxPanes);
    QStringList names;
    for (size_t i = 0; i < count; ++i) {
        shown_.push_back({files[i], OpenForViewing(files[i])});
        auto* pane = new CPicturePane(state_, centralWidget());
        connect(pane, &CPicturePane::Dragged, this, &CViewerWindow::OnDragged);
        connect(pane, &CPicturePane::Wheeled, this, [this](int steps) {
            // The sign gives the direction and the size the number of zoom steps: -2 from zoom 1
            // goes to 0.8 and then 0.64, with one refresh at the end.
            for (int i = 0; i < std::abs(steps); ++i)
                steps > 0 ? state_.ZoomIn() : state_.ZoomOut();
            Refresh();
        });
        row_->addWidget(pane, 1);
        panes_.push_back(pane);
        names << FileName(files[i]);
    }
    empty_->setVisible(panes_.empty());
    setWindowTitle(names.isEmpty() ? QStringLiteral("PellView") : QStringLiteral("PellView - ") + names.join(", "));
    if (files.size() > count)
        status_->setText(tr("Showing the first %1 of %2 files").arg(count).arg(files.size()));
    else
        status_->clear();
    Refresh();
}

void CViewerWindow::Refresh()
{
    for (size_t i = 0; i < panes_.size(); ++i) {
        const Shown& s = shown_[i];
        QString caption = FileName(s.Path);
        if (s.Picture.Pages > 1)
            caption += tr("  (page %1 of %2)").arg(s.Picture.Page + 1).arg(s.Picture.Pages);
        if (s.Picture.Opened()) {
            const CPicture& p = s.Picture.Picture;
            // The caption doubles as the mark of what a pane shows. Paging changes the page number
            // in it and so brings a new conversion, while zooming, turning and dragging leave it
            // alone and reuse the image. New panes and panes that showed an error have a null
            // picture and are filled as well.
            if (panes_[i]->Picture().isNull() || panes_[i]->Caption() != caption)
                panes_[i]->SetPicture(QImageFromBottomUpBgr(p.GetBits(), p.GetWidth(), p.GetHeight(), p.GetRowBytes()),
                                      caption);
        } else {
            panes_[i]->SetError(caption, Q(s.Picture.Error));
        }
        // Needed even when the picture was kept, because the view state may have changed.
        panes_[i]->update();
    }
}

void CViewerWindow::ShowPage(int delta)
{
    for (Shown& s : shown_)
        if (s.Picture.Pages > 1) {
            // Each file stops at its own ends: three steps forward from the first page leave a
            // 2-page file on page 2 and a 5-page file on page 4. A file whose page stays the same
            // is not opened again.
            const int page = std::clamp(s.Picture.Page + delta, 0, s.Picture.Pages - 1);
            if (page != s.Picture.Page)
                s.Picture = OpenForViewing(s.Path, page);
        }
    Refresh();
}

void CViewerWindow::OnDragged(CPicturePane* pane, QPoint delta)
{
    const QImage& picture = pane->Picture();
    if (picture.isNull())
        return;
    const QRect area = pane->PictureArea();
    // Pan takes the size before turning and divides the drag by the size shown in this pane. A
    // drag of 100 pixels over a picture shown 1000 wide moves the shared centre by 0.1, so the
    // other pictures move by the same fraction of their own width.
    state_.Pan(delta.x(), delta.y(), picture.width(), picture.height(), area.width(), area.height());
    Refresh();
}

void CViewerWindow::OnOpen()
{
    const QStringList chosen = QFileDialog::getOpenFileNames(
        this, tr("Pictures to compare"), QString(),
        tr("Pictures and PDF files (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.gif *.pdf);;All files (*)"));
    // A cancelled dialog returns an empty list; the pictures on show then stay.
    if (chosen.isEmpty())
        return;
    std::vector<std::string> files;
    for (const QString& f : chosen)
        files.push_back(f.toStdString());
    ShowFiles(files);
}

}  // namespace pell::viewer
