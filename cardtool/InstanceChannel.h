#pragma once
// The local socket through which a later instance of the tool asks the first one to
// bring its window to the front.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace pell::cardtool {

class CInstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit CInstanceChannel(QObject* parent = nullptr);

    // Listens on `socketPath` (a stale socket file left by a crashed instance is
    // replaced; the caller holds the instance lock).
    bool Listen(const QString& socketPath);
    // Sends the raise request to the first instance; true when it was delivered.
    static bool AskToRaise(const QString& socketPath, int timeoutMs = 1000);

signals:
    void RaiseRequested();

private:
    void OnNewConnection();

    QLocalServer server_;
};

}  // namespace pell::cardtool
