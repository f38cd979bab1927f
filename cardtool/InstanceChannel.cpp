/*
 * Passes a one-line request between two processes over a local socket. The first instance calls
 * Listen; a later one calls the static AskToRaise, which connects, writes and leaves. The
 * listener's event loop accepts the connection and turns the bytes into RaiseRequested.
 */
#include "cardtool/InstanceChannel.h"

#include <QLocalSocket>

namespace pell::cardtool {
namespace {

constexpr char kRaiseRequest[] = "raise\n";

}  // namespace

CInstanceChannel::CInstanceChannel(QObject* parent) : QObject(parent)
{
    // Must be set before listen, which applies it when creating the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
}

bool CInstanceChannel::Listen(const QString& socketPath)
{
    QLocalServer::removeServer(socketPath);
    return server_.listen(socketPath);
}

void CInstanceChannel::OnNewConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Deletion is deferred because the socket may still be emitting a signal.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().startsWith("raise"))
                emit RaiseRequested();
            socket->disconnectFromServer();
        });
    }
}

bool CInstanceChannel::AskToRaise(const QString& socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseRequest);
    // Connecting and writing wait separately, so the default can block for about 2000 ms.
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

}  // namespace pell::cardtool
