#pragma once
// A small properties window for one file: name, folder, type, size, picture size
// and times. Shown when no file manager offers its own.

#include <QDialog>

namespace pell {

class CFilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFilePropertiesDialog(const QString& path, QWidget* parent = nullptr);
};

// "1.5 MB (1,572,864 bytes)"-style size text.
QString SizeText(qint64 bytes);

}  // namespace pell
