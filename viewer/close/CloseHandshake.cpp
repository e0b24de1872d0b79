#include "viewer/close/CloseHandshake.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace zelva {

namespace {

QString Canonical(const QString& path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

} // namespace

namespace {

// A folder of this user's alone: a real folder (no link), owned by us, closed to everyone else.
bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A socket's whole path must fit the 108 bytes of its address. The name adds 23 to the folder, and
// the listening side first makes its socket in a private folder beside the name ("-XXXXXX/s": 9
// more) before it takes the name.
constexpr int kLongestFolder = 107 - 23 - 9;

QString SocketFolder(bool create)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.size() <= kLongestFolder && IsPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const QString own = QStringLiteral("/zelva-%1").arg(::getuid());
    QByteArray folder = QFile::encodeName(QDir::tempPath() + own);
    if (folder.size() > kLongestFolder) // a temporary folder too deep for a socket gives way to /tmp
        folder = QFile::encodeName(QStringLiteral("/tmp") + own);
    if (create)
        ::mkdir(folder.constData(), 0700);
    return IsPrivateFolder(folder) ? QString::fromLocal8Bit(folder) : QString();
}

} // namespace

QString ServerName(const QString& documentPath, bool create)
{
    const QString folder = SocketFolder(create);
    if (folder.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(Canonical(documentPath).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/zelva-") + QString::fromLatin1(hash);
}

bool RequestClose(const QString& documentPath, int timeoutMs)
{
    const QString name = ServerName(documentPath);
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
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
    return ServerName(m_path, true);
}

bool CloseServer::Listen()
{
    const QString name = Name();
    if (name.isEmpty())
        return false;
    // An older viewer of the same report gives way first: listening puts a new socket in the
    // name's place, which would leave the older viewer running where nobody reaches it.
    RequestClose(m_path, 1000);
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void CloseServer::OnConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > 4096)
                    s->abort();
                return;
            }
            const QByteArray line = s->readLine().trimmed();
            const bool mine = line.startsWith("CLOSE ") && Canonical(QString::fromUtf8(line.mid(6))) == m_path;
            // The name is given up before the answer: a viewer that takes it over on that answer
            // must not lose its socket when this one ends.
            if (mine)
                m_server->close();
            s->write(mine ? "OK\n" : "NO\n");
            s->flush();
            if (mine)
                emit closeRequested();
        });
    }
}

} // namespace zelva
