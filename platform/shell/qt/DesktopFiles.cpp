/*
 * Connects Qt callers to the clipboard texts, the trash and the file properties. Paths are
 * converted to std::string for the plain C++ helpers, and their results are converted back.
 * Properties are requested from the file manager over D-Bus first, with the built-in dialog as the
 * fallback.
 */
#include "platform/shell/qt/DesktopFiles.h"

#include "platform/shell/ClipboardFiles.h"
#include "platform/shell/Trash.h"
#include "platform/shell/qt/FilePropertiesDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMimeData>
#include <QUrl>

#include <vector>

namespace pell {

namespace {
std::vector<std::string> ToStd(const QStringList& paths)
{
    std::vector<std::string> v;
    for (const QString& p : paths)
        v.push_back(p.toStdString());
    return v;
}
}  // namespace

void SetClipboardFiles(const QStringList& paths)
{
    // An empty list leaves the present clipboard contents alone.
    if (paths.isEmpty())
        return;
    auto* data = new QMimeData;
    const std::vector<std::string> files = ToStd(paths);
    data->setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(UriList(files)));
    data->setData(QStringLiteral("x-special/gnome-copied-files"), QByteArray::fromStdString(GnomeCopiedFiles(files)));
    data->setText(paths.join(QLatin1Char('\n')));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// A failure does not stop the loop; the remaining files are still tried.
int MoveFilesToTrash(const QStringList& paths, QStringList* failures)
{
    int moved = 0;
    for (const QString& p : paths) {
        const TrashOutcome outcome = MoveToTrash(p.toStdString());
        if (outcome.moved)
            ++moved;
        else if (failures)
            failures->append(QString::fromStdString(outcome.error));
    }
    return moved;
}

bool AskFileManagerForProperties(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // The second argument is the startup id, left empty here.
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // Blocks the calling thread for up to 3000 ms. A timeout or a missing service comes back as an
    // error message, which makes the result false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

int ShowFileProperties(const QString& path, QWidget* parent)
{
    if (path.isEmpty())
        return 0;
    if (AskFileManagerForProperties(path))
        return 1;
    auto* dialog = new CFilePropertiesDialog(path, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the dialog must live on the heap and delete itself when closed.
    dialog->open();
    return 1;
}

}  // namespace pell
