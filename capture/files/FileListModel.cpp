/*
 * Keeps the names shown in the file list in step with the session's saved paths and the files on
 * disk. Names are stored relative to the storage folder and turned back into paths by FullPath,
 * which renaming, deletion and the joined selection text build on. Disk changes come first, and
 * the lists follow only what succeeded.
 */
#include "capture/files/FileListModel.h"

#include "capture/app/AppContext.h"
#include "platform/shell/FileOps.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pell {

CFileListModel::CFileListModel(CAppContext& ctx) : ctx_(ctx) {}

// With the storage folder "/scans", "/scans/a/b.jpg" becomes "a/b.jpg", while a path elsewhere
// such as "/tmp/b.jpg" is cut down to "b.jpg".
std::string CFileListModel::NameOf(const std::string& path) const
{
    // Everything after the storage folder and its separator.
    const size_t skip = ctx_.FilePath.size() + 1;
    if (path.size() > skip && path.compare(0, ctx_.FilePath.size(), ctx_.FilePath) == 0)
        return path.substr(skip);
    return std::filesystem::path(path).filename().string();
}

AddedFile CFileListModel::AddFile(const std::string& path)
{
    const std::string name = NameOf(path);
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end())
        return {int(it - names_.begin()), false};
    // Both lists grow together; a name already present leaves both unchanged.
    ctx_.SessionFiles.push_back(path);
    names_.push_back(name);
    return {int(names_.size()) - 1, true};
}

std::string CFileListModel::FullPath(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return ctx_.FilePath + "/" + names_[size_t(index)];
}

bool CFileListModel::Rename(int index, const std::string& text)
{
    if (text.empty() || index < 0 || index >= Count())
        return false;
    const std::string oldPath = FullPath(index);
    const std::string newPath = ctx_.FilePath + "/" + text;
    // The disk decides: if the rename fails, neither list has been touched.
    if (!RenameNoReplace(oldPath, newPath))
        return false;
    names_[size_t(index)] = text;
    std::replace(ctx_.SessionFiles.begin(), ctx_.SessionFiles.end(), oldPath, newPath);
    return true;
}

// The index must be valid, as it is not checked here. The path is built before the erase, since it
// needs the name.
void CFileListModel::RemoveAt(int index)
{
    const std::string path = FullPath(index);
    names_.erase(names_.begin() + index);
    std::erase(ctx_.SessionFiles, path);
}

std::vector<int> CFileListModel::RemoveVanished(std::vector<bool>& selected)
{
    selected.resize(names_.size(), false);
    std::vector<int> removed;
    // If entries 0 and 1 of three have vanished, the result is 0, 0, because the second moved up
    // after the first removal.
    for (int i = 0; i < Count();) {
        std::error_code ec;
        if (selected[size_t(i)] && !std::filesystem::exists(FullPath(i), ec)) {
            RemoveAt(i);
            selected.erase(selected.begin() + i);
            removed.push_back(i);
            continue;  // the next item moved into this index
        }
        ++i;
    }
    return removed;
}

std::vector<int> CFileListModel::DeleteSelectedFiles(std::vector<bool>& selected)
{
    selected.resize(names_.size(), false);
    for (int i = 0; i < Count(); ++i)
        if (selected[size_t(i)]) {
            std::error_code ec;
            // A file that cannot be deleted still exists, so RemoveVanished keeps its entry.
            std::filesystem::remove(FullPath(i), ec);
        }
    return RemoveVanished(selected);
}

std::string CFileListModel::JoinSelectedPaths(const std::vector<int>& selected, const std::string& separator,
                                              int limit) const
{
    std::string text;
    int n = 0;
    for (int i : selected) {
        if (limit > 0 && n >= limit)
            break;
        // The separator also follows the last entry; a bad index adds an empty pair of quotes.
        text += "\"" + FullPath(i) + "\"" + separator;
        ++n;
    }
    return text;
}

// NameRule and StorageFolder keep their default of true, so they do not depend on a selection.
FileMenuState CFileListModel::MenuState(const std::vector<int>& selected) const
{
    FileMenuState s;
    const bool any = !selected.empty();
    s.Open = s.Copy = s.Rename = s.Delete = s.Properties = s.Compare = any;
    // Merging is offered only when no selected path contains ".pdf" (lower case).
    const std::string joined = JoinSelectedPaths(selected, ";", 0);
    const auto pos = joined.find(".pdf");
    s.MergePdf = any && !(pos != std::string::npos && pos > 0);
    return s;
}

bool HasPdfExtension(const std::string& path)
{
    // A shorter path would make the subtraction below wrap around.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".pdf";
}

}  // namespace pell
