#include "localhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

LocalHttpServer::LocalHttpServer()
    : m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

LocalHttpServer::~LocalHttpServer() = default;

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
}

void LocalHttpServer::setResponse(const QString &path, const QByteArray &body, int status)
{
    m_responses.insert(path, Response{status, body, -1});
}

void LocalHttpServer::setStalling(const QString &path, qint64 announcedBytes, const QByteArray &firstBytes)
{
    m_responses.insert(path, Response{200, firstBytes, announcedBytes});
}

void LocalHttpServer::setUnannounced(const QString &path, const QByteArray &body)
{
    m_responses.insert(path, Response{200, body, -1, true});
}

void LocalHttpServer::setTrickling(const QString &path, const QByteArray &body, int interval_ms)
{
    m_responses.insert(path, Response{200, body, -1, false, interval_ms});
}

void LocalHttpServer::trickle(QTcpSocket *socket, const QByteArray &rest, int interval_ms)
{
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(rest.left(1));
    socket->flush();
    QPointer<QTcpSocket> alive(socket);
    QTimer::singleShot(interval_ms, this, [this, alive, rest, interval_ms] {
        if (alive && alive->state() == QAbstractSocket::ConnectedState)
            trickle(alive, rest.mid(1), interval_ms);
    });
}

QByteArray LocalHttpServer::lastHeader(const QByteArray &name) const
{
    return m_lastHeaders.value(name.toLower());
}

void LocalHttpServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    socket->setProperty("request", request.mid(end + 4));

    const QList<QByteArray> lines = request.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(requestLine.value(1)));
    m_requested.append(path);
    m_lastHeaders.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            m_lastHeaders.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }

    const auto found = m_responses.constFind(path);
    const Response response = found != m_responses.constEnd() ? *found : Response{404, "not found", -1};
    const bool stalling = response.announcedBytes >= 0;
    const qint64 length = stalling ? response.announcedBytes : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status)
                      + (response.status == 200 ? " OK" : response.status == 404 ? " Not Found" : " Error")
                      + "\r\nContent-Type: application/octet-stream\r\n";
    if (!response.unannounced)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    if (!stalling)
        head += "Connection: close\r\n";
    if (response.trickle_ms > 0) {
        socket->write(head + "\r\n");
        trickle(socket, response.body, response.trickle_ms);
        return;
    }
    socket->write(head + "\r\n" + response.body);
    if (stalling) {
        socket->flush();
        emit stalled();
    } else {
        socket->disconnectFromHost();
    }
}
