#pragma once
// The desktop side of the file operations: clipboard, trash and the file
// manager's properties window (Qt; GUI thread only).

#include <QString>
#include <QStringList>

class QWidget;

namespace pell {

// Puts the files on the clipboard for pasting into a file manager (copy).
void SetClipboardFiles(const QStringList& paths);
// Moves every file to the freedesktop trash; returns how many were moved. Each
// file that could not be moved stays where it was and adds a line "path: reason"
// to `failures` when given.
int MoveFilesToTrash(const QStringList& paths, QStringList* failures = nullptr);
// Asks the file manager (org.freedesktop.FileManager1.ShowItemProperties over the
// session bus) to show the file's properties; when none answers, shows our own
// small properties dialog. 1 when either was shown.
int ShowFileProperties(const QString& path, QWidget* parent);
// The file manager's call alone; false when no file manager answered.
bool AskFileManagerForProperties(const QString& path);

}  // namespace pell
