#pragma once
// The close handshake between the main program and a running viewer. Each viewer listens on a
// local socket named after the user and the report it shows; the main program asks the viewer of
// the previous report to close ("CLOSE <path>\n", answered "OK\n") before that report is written
// again, and goes on when no viewer answers.
#include <QObject>
#include <QString>

class QLocalServer;

namespace zelva {

// "zelva-<uid>-<hash of the report's absolute path>".
QString ServerName(const QString& documentPath);

// Client side: true when a viewer of this report answered that it closes.
bool RequestClose(const QString& documentPath, int timeoutMs = 2000);

// Viewer side: listens for the report; emits closeRequested when asked to close it.
class CloseServer : public QObject {
    Q_OBJECT
public:
    explicit CloseServer(QString documentPath, QObject* parent = nullptr);
    // Starts listening; a viewer already showing this report is asked to close first, a stale
    // socket is removed. False when the socket cannot be opened (the viewer still runs).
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
