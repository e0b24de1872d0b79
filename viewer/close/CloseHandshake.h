#pragma once
// The close handshake between the main program and a running viewer. Each viewer listens on a
// local socket named after the user and the report it shows; the main program asks the viewer of
// the previous report to close ("CLOSE <path>\n", answered "OK\n") before that report is written
// again, and goes on when no viewer answers. The socket lies in a folder only its user can enter,
// so no other user can take its name first.
#include <QObject>
#include <QString>

class QLocalServer;

namespace zelva {

// The socket of the viewer of a report, the one name both sides use: "zelva-<hash of the report's
// absolute path>" in $XDG_RUNTIME_DIR when that is a folder of this user's alone, otherwise in
// the private folder "zelva-<uid>" of the temporary folder, or of /tmp when the temporary folder
// lies too deep for a socket's address (made owner-only when missing, passed over when another
// user owns it or may write into it). A runtime folder too deep is passed over too. With `create`
// false a missing private folder is not made. Empty when there is no private place.
QString ServerName(const QString& documentPath, bool create = false);

// Client side: true when a viewer of this report answered that it closes.
bool RequestClose(const QString& documentPath, int timeoutMs = 2000);

// Viewer side: listens for the report; emits closeRequested when asked to close it.
class CloseServer : public QObject {
    Q_OBJECT
public:
    explicit CloseServer(QString documentPath, QObject* parent = nullptr);
    // Starts listening; a viewer already showing this report is asked to close first, so that at
    // most one viewer shows a report; a stale socket is removed. False when the socket cannot be
    // opened (the viewer still runs).
    bool Listen();
    QString Name() const;

signals:
    void closeRequested();

private:
    void OnConnection();
    QString m_path;
    QLocalServer* m_server;
};

} // namespace zelva
