#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A minimal HTTP/1.1 server on 127.0.0.1 for the tests of network code: it
// answers GET requests from a table of paths and says 404 for anything else.
// A "stalling" path sends its headers and the first bytes, then nothing more;
// an "unannounced" path sends its body without a Content-Length and closes
// the connection; a "trickling" path announces its body and sends it one byte
// at a time, interval_ms apart.
class LocalHttpServer final : public QObject
{
    Q_OBJECT

public:
    LocalHttpServer();
    ~LocalHttpServer() override;

    // http://127.0.0.1:PORT + path
    QString url(const QString &path) const;
    void setResponse(const QString &path, const QByteArray &body, int status = 200);
    void setStalling(const QString &path, qint64 announcedBytes, const QByteArray &firstBytes);
    void setUnannounced(const QString &path, const QByteArray &body);
    void setTrickling(const QString &path, const QByteArray &body, int interval_ms);

    // The paths asked for, in order, and the headers of the last request.
    const QStringList &requestedPaths() const { return m_requested; }
    QByteArray lastHeader(const QByteArray &name) const;

signals:
    void stalled();

private:
    struct Response
    {
        int status = 200;
        QByteArray body;
        qint64 announcedBytes = -1;  // only for a stalling response
        bool unannounced = false;
        int trickle_ms = 0;          // > 0: one byte at a time
    };
    void trickle(QTcpSocket *socket, const QByteArray &rest, int interval_ms);
    void accept();
    void serve(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QHash<QString, Response> m_responses;
    QStringList m_requested;
    QHash<QByteArray, QByteArray> m_lastHeaders;
};
