/*
 * Lets one process ask another of the same user to give up a document. Both sides derive the
 * socket name from the user id and the document's resolved path, so they meet without exchanging
 * anything beforehand. The client sends one line and blocks until an answer line or a timeout; the
 * server answers from its event loop and signals its owner only after the answer is written.
 */
#include "viewer/app/CloseHandshake.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace zelva {

namespace {

QString Canonical(const QString& path)
{
    // canonicalFilePath resolves links but is empty for a file that does not exist, so a missing
    // document falls back to its absolute path.
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

} // namespace

QString ServerName(const QString& documentPath)
{
    const QByteArray hash = QCryptographicHash::hash(Canonical(documentPath).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("zelva-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

bool RequestClose(const QString& documentPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(ServerName(documentPath));
    if (!socket.waitForConnected(std::min(timeoutMs, 300)))
        return false;
    socket.write("CLOSE " + Canonical(documentPath).toUtf8() + "\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
    }
    return answer.startsWith("OK\n");
}

CloseServer::CloseServer(QString documentPath, QObject* parent)
    : QObject(parent), m_path(Canonical(documentPath)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CloseServer::OnConnection);
}

QString CloseServer::Name() const
{
    return ServerName(m_path);
}

bool CloseServer::Listen()
{
    if (m_server->listen(Name()))
        return true;
    RequestClose(m_path, 1000); // an older viewer of the same report gives way
    QLocalServer::removeServer(Name());
    return m_server->listen(Name());
}

void CloseServer::OnConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                // An incomplete line stays buffered for the next readyRead, but over 4096 bytes
                // without a line end drop the connection.
                if (s->bytesAvailable() > 4096)
                    s->abort();
                return;
            }
            const QByteArray line = s->readLine().trimmed();
            const bool mine = line.startsWith("CLOSE ") && Canonical(QString::fromUtf8(line.mid(6))) == m_path;
            s->write(mine ? "OK\n" : "NO\n");
            // Flushed before the signal, whose handler may end the event loop that would otherwise
            // send the answer.
            s->flush();
            if (mine)
                emit closeRequested();
        });
    }
}

} // namespace zelva
