#pragma once
// The thumbnail list of the files captured since start (control 1031): icon view,
// 100 × 75 thumbnails on a 145 × 95 grid, labels editable by F2 or the menu. The
// entries and their rules live in CFileListModel; this widget binds them to Qt.
//
// AddFile may be called on any thread: the thumbnail is made off the GUI thread
// and the list itself only changes on the GUI thread.

#include "capture/files/FileListModel.h"

#include <QImage>
#include <QListWidget>
#include <QThreadPool>

#include <functional>
#include <string>

namespace pell {

class CAppContext;
class CUIConfig;

class CFileList : public QListWidget {
    Q_OBJECT
public:
    CFileList(CAppContext& ctx, const CUIConfig& texts, QWidget* parent = nullptr);
    // Waits for thumbnails still being made.
    ~CFileList() override;

    // Any thread. Adds or refreshes the file's entry; 1 when its thumbnail was
    // made (on the GUI thread: 1 once the thumbnail is scheduled), 0 when the file
    // could not be read as a picture.
    int AddFile(const std::string& path);
    void ClearList();

    std::string GetSelectedPath() const;
    std::vector<int> SelectedRows() const;
    std::string JoinSelectedPaths(const std::string& separator, int limit) const;

    int OpenSelected();
    int ShowProperties();
    int BeginRename();
    // Renames the file of `row` to `text` (the end of an in-place edit).
    int EndRename(int row, const std::string& text);
    int SelectAllItems();
    int CopyToClipboard();
    int DeleteToRecycleBin();
    int DeletePermanently();
    // The selected pictures, in list order, as one new PDF in the storage folder,
    // added to the list (and selected) and announced by MergedFileAdded. 0 when no
    // page could be written.
    int MergeSelectedToPdf();
    // Starts the picture viewer (the PellView setting) with the selected files, the
    // whole quoted, ";"-ended list as its one argument. 0 when nothing is selected.
    int CompareSelected();

    bool IsRenaming() const { return state() == QAbstractItemView::EditingState; }
    // Thumbnails of non-PDF files carry the security mark while signing is on and
    // a signing object exists.
    void SetSigningAvailable(bool available) { signingAvailable_ = available; }
    // Replaces the confirmation box before a move to the trash.
    void SetDeleteConfirmation(std::function<bool(int count)> confirm) { confirm_ = std::move(confirm); }
    // Keeps the last rows clear of a button laid over the list's lower edge.
    void SetBottomMargin(int pixels) { setViewportMargins(0, 0, 0, pixels); }
    // Works for an external caller: deletions are permanent, double click opens nothing.
    void SetWorkingForCaller(bool on) { workingForCaller_ = on; }
    bool WorkingForCaller() const { return workingForCaller_; }

    const CFileListModel& Model() const { return model_; }
    // The thumbnail of a file: the picture (or PDF.bmp) fitted into 100 × 75.
    QImage MakeThumbnail(const std::string& path) const;

signals:
    void FileClicked(const QString& path);
    void NameRuleRequested();
    void StorageFolderRequested();
    // A PDF made from the selection was added to the list (its full path).
    void MergedFileAdded(const QString& path);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // MakeThumbnail without its catch.
    QImage RenderThumbnailOf(const std::string& path) const;
    void InsertOnGui(const std::string& path);
    void SetThumbnailOnGui(const std::string& path, const QImage& thumbnail);
    void OnItemChanged(QListWidgetItem* item);
    void ApplyRemovals(const std::vector<int>& rows);
    std::vector<bool> SelectionFlags() const;
    QString MenuText(const char* key) const;

    CAppContext& ctx_;
    const CUIConfig& texts_;
    CFileListModel model_;
    bool signingAvailable_ = false;
    bool workingForCaller_ = false;
    bool settingLabel_ = false;
    std::function<bool(int)> confirm_;
    QThreadPool thumbnails_;  // thumbnails of files added on the GUI thread
};

}  // namespace pell
