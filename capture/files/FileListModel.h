#pragma once
// The entries of the file list and their rules, without the widget: one name per
// item (relative to the storage folder), kept in step with the session's list of
// saved files; rename, removal after a deletion, clearing, the joined selection
// text and the enabling of the context menu.

#include <string>
#include <vector>

namespace pell {

class CAppContext;

// Whether a path names a PDF by its last four characters (any case).
bool HasPdfExtension(const std::string& path);

struct AddedFile {
    int Index = -1;      // item of the file
    bool IsNew = false;  // false: an entry of that name was refreshed
};

struct FileMenuState {
    bool Open = false, Copy = false, Rename = false, Delete = false, Properties = false;
    bool MergePdf = false, Compare = false;
    bool NameRule = true, StorageFolder = true;
};

class CFileListModel {
public:
    explicit CFileListModel(CAppContext& ctx);

    // Adds the file, or finds the entry of the same name (exact comparison).
    // A new entry appends the path to the session's files.
    AddedFile AddFile(const std::string& path);

    int Count() const { return int(names_.size()); }
    const std::vector<std::string>& Names() const { return names_; }
    // The storage folder + "/" + the entry's name.
    std::string FullPath(int index) const;

    // Renames the file of `index` on disk to `text` (in the storage folder, taken
    // as typed). An empty text, a bad index, an existing target or a failing
    // rename change nothing. On success the entry and every equal session path
    // follow the new name.
    bool Rename(int index, const std::string& text);

    // After a deletion: walks the items from the first and removes every selected
    // entry whose file no longer exists (with its session paths). `selected` is
    // updated alongside. Returns the removed indexes in removal order, each valid
    // at the moment of its removal (the widget removes its items the same way).
    std::vector<int> RemoveVanished(std::vector<bool>& selected);
    // Deletes the selected files outright, then removes them as above.
    std::vector<int> DeleteSelectedFiles(std::vector<bool>& selected);

    void Clear() { names_.clear(); }

    // For every selected index in item order: a double quote, the full path, a
    // double quote, then the separator; at most `limit` entries when limit > 0.
    std::string JoinSelectedPaths(const std::vector<int>& selected, const std::string& separator, int limit) const;

    FileMenuState MenuState(const std::vector<int>& selected) const;

private:
    std::string NameOf(const std::string& path) const;
    void RemoveAt(int index);

    CAppContext& ctx_;
    std::vector<std::string> names_;
};

}  // namespace pell
