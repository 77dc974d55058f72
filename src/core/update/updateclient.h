#pragma once

#include "update/updateresponse.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

class QTemporaryFile;

// The update's network transfers, asynchronous on the caller's thread (Qt
// Network): the check of the update endpoint and the download of the archive
// with its signature. Every request carries the User-Agent "PluvionixUpdate",
// follows redirects (never from https to http), gives up after 30 s without
// data and after an overall deadline however slowly data comes, and is
// limited in size: a larger announced size (Content-Length) is refused before
// the body is read, a body that grows past the limit is cut off. Only http
// and https addresses are used.
class UpdateClient final : public QObject
{
    Q_OBJECT

public:
    // The sizes and deadlines of the transfers.
    struct Limits
    {
        qint64 answerBytes = 8 * 1024;       // the endpoint's answer
        qint64 signatureBytes = 1024;        // a ".sig" file: one line of base64
        qint64 archiveBytes;                 // the archive: maxUpdateArchiveBytes
        int answerDeadline_ms = 60 * 1000;   // the check, and the signature
        int archiveDeadline_ms = 30 * 60 * 1000;
        int silence_ms = 30 * 1000;          // no data for this long ends any transfer
        Limits();
    };

    explicit UpdateClient(QObject *parent = nullptr);
    ~UpdateClient() override;

    void setLimits(const Limits &limits) { m_limits = limits; }
    const Limits &limits() const { return m_limits; }

    // GETs the endpoint; ends in checked() or failed().
    void check(const QString &endpoint, const QString &runningVersion);
    // GETs the archive's signature (the address with ".sig" appended), then
    // streams the archive into a temporary file outside the program folder;
    // ends in downloaded() or failed(), with progress() on the way.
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
    // Starts a GET whose body goes into m_body, or into m_archive when
    // toArchive is set, refused beyond maxBytes, ended after deadline_ms.
    // tooLarge: the reason given when the body is too large.
    QNetworkReply *get(const QUrl &url, qint64 maxBytes, int deadline_ms, bool toArchive, const QString &tooLarge);
    void received(QNetworkReply *reply);
    // Ends the running transfer with a reason of our own.
    void stop(const QString &reason);
    // The reason the finished transfer failed, or an empty text.
    QString transferError(QNetworkReply *reply) const;
    // Takes the finished reply off the client.
    QNetworkReply *takeReply();
    void checkFinished(const QString &runningVersion);
    void signatureFinished(const QUrl &archiveUrl);
    void archiveFinished();
    void fail(const QString &message);

    Limits m_limits;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    qint64 m_maxBytes = 0;
    bool m_toArchive = false;
    QString m_tooLarge;
    QString m_stopReason;
    QString m_failurePrefix;  // the step's words before the reason
    QByteArray m_body;
    std::unique_ptr<QTemporaryFile> m_archive;
    QByteArray m_signature;
};
