#include "capture/files/widgets/FileList.h"

#include "capture/app/AppContext.h"
#include "capture/app/Log.h"
#include "capture/files/FileListModel.h"
#include "capture/files/FileMenuIds.h"
#include "capture/files/SelectionMerge.h"
#include "capture/files/ThumbnailFit.h"
#include "capture/files/widgets/ThumbnailDelegate.h"
#include "capture/settings/UIConfig.h"
#include "platform/fault/CatchAll.h"
#include "platform/picture/Picture.h"
#include "platform/qtimage/QtImageConvert.h"
#include "platform/shell/ProcessLauncher.h"
#include "platform/shell/qt/DesktopFiles.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QThread>

#include <opencv2/core.hpp>

namespace pell {

namespace {
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

CFileList::CFileList(CAppContext& ctx, const CUIConfig& texts, QWidget* parent)
    : QListWidget(parent), ctx_(ctx), texts_(texts), model_(ctx)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(ThumbnailWidth, ThumbnailHeight));
    setGridSize(QSize(CThumbnailDelegate::CellWidth, CThumbnailDelegate::CellHeight));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);  // F2 and the menu start an edit
    setItemDelegate(new CThumbnailDelegate(this));
    setSpacing(0);
    // This signal fires for any change of an item's data, icon and tooltip included, which is why
    // the code's own changes are wrapped in settingLabel_.
    connect(this, &QListWidget::itemChanged, this, &CFileList::OnItemChanged);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (!workingForCaller_)
            OpenSelected();
    });
    connect(this, &QListWidget::itemClicked, this, [this] { emit FileClicked(Q(GetSelectedPath())); });
}

CFileList::~CFileList()
{
    // The pool's tasks use this object, so they must end before its members are destroyed.
    thumbnails_.waitForDone();
}

QImage CFileList::MakeThumbnail(const std::string& path) const
{
    // Made on a pool thread or the capture's: a picture that cannot be made into a
    // thumbnail (too large, damaged) gets none, and nothing leaves the thread.
    QImage thumb;
    std::string failure;
    if (!CatchAll([&] { thumb = RenderThumbnailOf(path); }, &failure))
        WriteLog("No thumbnail for " + path + ": " + failure);
    return thumb;
}

QImage CFileList::RenderThumbnailOf(const std::string& path) const
{
    const bool pdf = HasPdfExtension(path);
    // Any format the capture writes (TIFF included), detected from the content.
    CPicture picture;
    if (!picture.Load(pdf ? ctx_.ProgramFolder + "PDF.bmp" : path) || !picture.IsValid())
        return {};
    if (picture.GetBpp() != 24 && !picture.IncreaseBpp(24))
        return {};
    cv::Mat topDown;
    cv::flip(picture.AsMat(), topDown, 0);  // the picture's rows run bottom-up
    cv::Mat mark;
    if (!pdf && signingAvailable_ && ctx_.FileSigning)
        mark = BgraFromQImage(QImage(Q(ctx_.ProgramFolder + "Security.png")));
    return QImageFromBgr(RenderThumbnail(topDown, mark));
}

// The insertion is posted before the thumbnail, so the item exists by the time its picture
// arrives. On the GUI thread decoding goes to the pool and the result is 1 at once. On another
// thread the caller waits for the decoding and gets 0 if it failed, although the entry is still
// inserted.
int CFileList::AddFile(const std::string& path)
{
    QMetaObject::invokeMethod(this, [this, path] { InsertOnGui(path); }, Qt::QueuedConnection);
    if (QThread::currentThread() == thread()) {
        thumbnails_.start([this, path] {
            const QImage thumb = MakeThumbnail(path);
            QMetaObject::invokeMethod(this, [this, path, thumb] { SetThumbnailOnGui(path, thumb); },
                                      Qt::QueuedConnection);
        });
        return 1;
    }
    const QImage thumb = MakeThumbnail(path);
    QMetaObject::invokeMethod(this, [this, path, thumb] { SetThumbnailOnGui(path, thumb); }, Qt::QueuedConnection);
    return thumb.isNull() ? 0 : 1;
}

void CFileList::InsertOnGui(const std::string& path)
{
    // A name already in the list creates no second item, but the selection step below still runs.
    const AddedFile added = model_.AddFile(path);
    if (added.IsNew) {
        auto* item = new QListWidgetItem(Q(model_.Names()[size_t(added.Index)]));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setData(Qt::UserRole, added.Index);
        // The full path is kept with the item because a finished thumbnail is matched to it by
        // path.
        item->setData(Qt::UserRole + 1, Q(path));
        item->setToolTip(Q(path));
        settingLabel_ = true;
        addItem(item);
        settingLabel_ = false;
    }
    // The last item ends up selected and visible, whichever entry changed.
    const int n = count();
    // The item that was last before an insertion loses its selection, so files arriving one after
    // another do not pile up as selected.
    if (n >= 2)
        item(n - 2)->setSelected(false);
    if (n >= 1) {
        item(n - 1)->setSelected(true);
        setCurrentItem(item(n - 1), QItemSelectionModel::Current);
        scrollToItem(item(n - 1));
    }
}

// Looks the item up by path, not by row, since rows may have shifted while the picture was being
// decoded. If the entry has gone in the meantime, the thumbnail is dropped.
void CFileList::SetThumbnailOnGui(const std::string& path, const QImage& thumbnail)
{
    if (thumbnail.isNull())
        return;
    const QString wanted = Q(path);
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(Qt::UserRole + 1).toString() == wanted) {
            settingLabel_ = true;
            item(i)->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
            settingLabel_ = false;
            return;
        }
}

void CFileList::ClearList()
{
    // Only the display is emptied: the files on disk and the session's file list stay as they are.
    model_.Clear();
    clear();
}

// Rows come in ascending order whatever order the user clicked them in. This fixes the page order
// of a merge and makes the first row the target of the single-file commands.
std::vector<int> CFileList::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

std::vector<bool> CFileList::SelectionFlags() const
{
    std::vector<bool> flags(size_t(count()), false);
    for (int i : SelectedRows())
        flags[size_t(i)] = true;
    return flags;
}

std::string CFileList::GetSelectedPath() const
{
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? std::string() : model_.FullPath(rows.front());
}

std::string CFileList::JoinSelectedPaths(const std::string& separator, int limit) const
{
    return model_.JoinSelectedPaths(SelectedRows(), separator, limit);
}

int CFileList::OpenSelected()
{
    const std::string path = GetSelectedPath();
    return path.empty() ? 0 : OpenWithDefaultApplication(path);
}

int CFileList::ShowProperties()
{
    const std::string path = GetSelectedPath();
    return path.empty() ? 0 : ShowFileProperties(Q(path), this);
}

int CFileList::BeginRename()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return 0;
    setFocus();
    // The edit is asynchronous: this only opens the editor, and the typed text arrives later in
    // OnItemChanged. The return value 1 therefore means started, not renamed.
    editItem(item(rows.front()));
    return 1;
}

void CFileList::OnItemChanged(QListWidgetItem* changed)
{
    if (settingLabel_ || !changed)
        return;
    // The edit never changes the label by itself: the label follows the file only
    // when the rename on disk succeeded.
    const int itemRow = row(changed);
    // The typed text must be saved before the old label is restored. If "a.png" is edited to
    // "b.png", the label first returns to "a.png", and EndRename sets "b.png" once the file itself
    // has been renamed.
    const std::string typed = changed->text().toStdString();
    settingLabel_ = true;
    changed->setText(Q(model_.Names()[size_t(itemRow)]));
    settingLabel_ = false;
    EndRename(itemRow, typed);
}

// Returns 1 whether or not the rename took place; after a refusal the label restored by the caller
// simply stays.
int CFileList::EndRename(int itemRow, const std::string& text)
{
    setFocus();
    if (!model_.Rename(itemRow, text))
        return 1;
    settingLabel_ = true;
    item(itemRow)->setText(Q(text));
    // The model already holds the new name, so FullPath gives the new path. The stored path has to
    // follow it, or later thumbnails for this file would not find the item.
    item(itemRow)->setData(Qt::UserRole + 1, Q(model_.FullPath(itemRow)));
    item(itemRow)->setToolTip(Q(model_.FullPath(itemRow)));
    settingLabel_ = false;
    return 1;
}

int CFileList::SelectAllItems()
{
    selectAll();
    return 1;
}

int CFileList::CopyToClipboard()
{
    QStringList paths;
    for (int i : SelectedRows())
        paths << Q(model_.FullPath(i));
    if (paths.isEmpty())
        return 0;
    SetClipboardFiles(paths);
    return 1;
}

void CFileList::ApplyRemovals(const std::vector<int>& rows)
{
    // The rows must come in the model's removal order, each counted after the removals before it.
    // takeItem hands over ownership, so the item is deleted here.
    for (int r : rows)
        delete takeItem(r);
}

int CFileList::DeleteToRecycleBin()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return 1;
    // A confirm_ callback, when set, replaces the message box and receives the number of files.
    const bool confirmed = confirm_ ? confirm_(int(rows.size()))
                                    : QMessageBox::question(this, QString(),
                                                            rows.size() == 1
                                                                ? tr("Move this file to the trash?")
                                                                : tr("Move these %n files to the trash?", nullptr,
                                                                     int(rows.size()))) == QMessageBox::Yes;
    if (!confirmed)
        return 1;
    QStringList paths;
    for (int i : rows)
        paths << Q(model_.FullPath(i));
    QStringList failures;
    MoveFilesToTrash(paths, &failures);
    if (!failures.isEmpty())
        QMessageBox::warning(this, QString(),
                             tr("These files could not be moved to the trash and were left where they are:") +
                                 QStringLiteral("\n") + failures.join(QLatin1Char('\n')));
    // What decides is the disk, not the list of failures: a file that could not be moved still
    // exists, so its entry stays. The flags are built only now, after the dialogs, to match the
    // current rows.
    std::vector<bool> selected = SelectionFlags();
    ApplyRemovals(model_.RemoveVanished(selected));
    return 1;
}

// Asks no question and bypasses the trash. The context menu takes this route when
// workingForCaller_ is set.
int CFileList::DeletePermanently()
{
    std::vector<bool> selected = SelectionFlags();
    ApplyRemovals(model_.DeleteSelectedFiles(selected));
    return 1;
}

int CFileList::MergeSelectedToPdf()
{
    std::vector<std::string> pages;
    for (int i : SelectedRows())
        pages.push_back(model_.FullPath(i));
    if (pages.empty())
        return 0;
    // The new document goes into the storage folder, so its entry name is the plain file name.
    const MergedPdf merged = MergePicturesToPdf(pages, ctx_.FilePath, std::time(nullptr));
    if (merged.Path.empty())
        return 0;
    // The entry appears only when the event loop handles the queued insertion, so it may not be in
    // the list yet when the signal below is emitted.
    AddFile(merged.Path);
    emit MergedFileAdded(Q(merged.Path));
    return 1;
}

int CFileList::CompareSelected()
{
    const std::string files = JoinSelectedPaths(";", 0);
    if (files.empty())
        return 0;
    // One argument, never through a shell: the viewer splits the list itself.
    StartProgram(ctx_.PellView, {files});
    return 1;
}

QString CFileList::MenuText(const char* key) const
{
    return Q(texts_.Text(key));
}

void CFileList::contextMenuEvent(QContextMenuEvent* event)
{
    const std::vector<int> rows = SelectedRows();
    const FileMenuState s = model_.MenuState(rows);
    QMenu menu(this);
    auto add = [&](const char* key, int id, bool enabled) {
        QAction* a = menu.addAction(MenuText(key));
        a->setData(id);
        a->setEnabled(enabled);
        a->setObjectName(QString::number(id));
        return a;
    };
    add("openFileMenu", filemenu::Open, s.Open);
    add("copyFileMenu", filemenu::Copy, s.Copy);
    add("renameFileMenu", filemenu::Rename, s.Rename);
    add("delFileMenu", filemenu::Delete, s.Delete);
    add("proMenu", filemenu::Properties, s.Properties);
    menu.addSeparator();
    add("NamedRules", filemenu::NameRule, s.NameRule);
    add("storagePath", filemenu::StorageFolder, s.StorageFolder);
    menu.addSeparator();
    add("MergePDF", filemenu::MergePdf, s.MergePdf);
    add("ImageContrast", filemenu::Compare, s.Compare);
    QAction* chosen = menu.exec(event->globalPos());
    if (!chosen)
        return;
    switch (chosen->data().toInt()) {
    case filemenu::Open:
        OpenSelected();
        break;
    case filemenu::Copy:
        CopyToClipboard();
        break;
    case filemenu::Rename:
        BeginRename();
        break;
    case filemenu::Delete:
        workingForCaller_ ? DeletePermanently() : DeleteToRecycleBin();
        break;
    case filemenu::Properties:
        ShowProperties();
        break;
    case filemenu::NameRule:
        emit NameRuleRequested();
        break;
    case filemenu::StorageFolder:
        emit StorageFolderRequested();
        break;
    case filemenu::MergePdf:
        MergeSelectedToPdf();
        break;
    case filemenu::Compare:
        CompareSelected();
        break;
    }
}

}  // namespace pell
