#pragma once

#include "update/updateresponse.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

class QTemporaryFile;

// The update's network transfers, asynchronous on the caller's thread (Qt
// Network): the check of the update endpoint and the download of the archive
// with its signature. Every request carries the User-Agent "PluvionixUpdate",
// follows redirects (never from https to http) and gives up after 30 s
// without data. Only http and https addresses are used.
class UpdateClient final : public QObject
{
    Q_OBJECT

public:
    explicit UpdateClient(QObject *parent = nullptr);
    ~UpdateClient() override;

    // GETs the endpoint; ends in checked() or failed().
    void check(const QString &endpoint, const QString &runningVersion);
    // GETs the archive's signature (the address with ".sig" appended), then
    // the archive into a temporary file outside the program folder; ends in
    // downloaded() or failed(), with progress() on the way.
    void download(const QString &archiveUrl);
    // Aborts a running transfer silently: nothing is emitted for it, and a
    // partly downloaded archive is deleted.
    void cancel();
    bool isBusy() const { return m_reply != nullptr; }

    // The downloaded archive, valid until the next download or the
    // client's end; its ".sig" text.
    QString archiveFileName() const;
    const QByteArray &signatureText() const { return m_signature; }

    // The address as a URL: percent-encoded where needed, http or https only.
    // Throws PluvixError for anything else.
    static QUrl updateUrl(const QString &address);

signals:
    void checked(const UpdateInfo &info);
    // The archive's transfer: bytes so far and the announced size (-1 when
    // the server does not announce it).
    void progress(qint64 receivedBytes, qint64 totalBytes);
    void downloaded();
    void failed(const QString &message);

private:
    QNetworkReply *get(const QUrl &url);
    // The reason a finished reply failed, or an empty text.
    static QString replyError(QNetworkReply *reply);
    void checkFinished(const QString &runningVersion);
    void signatureFinished(const QUrl &archiveUrl);
    void archiveFinished();
    void fail(const QString &message);

    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryFile> m_archive;
    QByteArray m_signature;
};
