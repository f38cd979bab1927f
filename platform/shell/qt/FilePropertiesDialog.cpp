/*
 * Fills a form with one file's details, read once while the dialog is constructed, so later
 * changes to the file do not show. The rows are built through one local helper, and the size text
 * comes from SizeText.
 */
#include "platform/shell/qt/FilePropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

namespace pell {

// The C locale keeps the text the same for every user language. The traditional format divides by
// 1024 steps: 1572864 / 1048576 gives "1.5 MB".
QString SizeText(qint64 bytes)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("%1 (%2 bytes)").arg(c.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat),
                                               c.toString(bytes));
}

CFilePropertiesDialog::CFilePropertiesDialog(const QString& path, QWidget* parent) : QDialog(parent)
{
    const QFileInfo info(path);
    setWindowTitle(info.fileName());
    setObjectName(QStringLiteral("FileProperties"));
    auto* form = new QFormLayout;
    // The labels have no parent yet; they become the dialog's children once the form is added to
    // its layout.
    auto add = [&](const QString& label, const QString& value) {
        auto* v = new QLabel(value);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, v);
    };
    add(tr("Name:"), info.fileName());
    add(tr("Folder:"), info.absolutePath());
    add(tr("Type:"), QMimeDatabase().mimeTypeForFile(info).comment());
    add(tr("Size:"), SizeText(info.size()));
    // size() does not decode the picture. It is invalid for files that are not readable images,
    // and the row is then left out.
    QImageReader reader(path);
    const QSize pictureSize = reader.size();
    if (pictureSize.isValid())
        add(tr("Picture:"), QStringLiteral("%1 × %2").arg(pictureSize.width()).arg(pictureSize.height()));
    add(tr("Modified:"), QLocale().toString(info.lastModified(), QLocale::LongFormat));
    add(tr("Accessed:"), QLocale().toString(info.lastRead(), QLocale::LongFormat));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so clicking it emits rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

}  // namespace pell
