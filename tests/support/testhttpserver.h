#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// A one-route HTTP server on 127.0.0.1 for the upload tests: it reads each
// request whole (headers and a Content-Length body), keeps it, and answers
// with the status and body set beforehand.
class TestHttpServer final : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;  // names in lower case
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
    };

    explicit TestHttpServer(QObject *parent = nullptr);

    bool listen();
    QUrl url(const QString &path) const;
    void setAnswer(int status, const QByteArray &body);
    // Reads requests but never answers them.
    void setSilent(bool silent) { m_silent = silent; }

    const QList<Request> &requests() const { return m_requests; }

    // A port on 127.0.0.1 on which nothing listens.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    int m_status = 200;
    bool m_silent = false;
    QByteArray m_body;
    QList<Request> m_requests;
};

// The parts of a multipart/form-data body: each part's header lines and
// content. Empty when the content type has no boundary.
struct MultipartPart
{
    QByteArray headers;
    QByteArray content;
};
QList<MultipartPart> multipartParts(const QByteArray &contentType, const QByteArray &body);
