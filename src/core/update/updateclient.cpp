#include "update/updateclient.h"

#include "frame/pluvixerror.h"
#include "update/updatearchive.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

namespace {

// The reply's own buffer: the body is taken out of it as it comes, so that
// a large body never piles up in memory.
const qint64 readBuffer_bytes = 64 * 1024;

QString sizeText(qint64 bytes)
{
    const qint64 mebibyte = 1024 * 1024;
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / mebibyte);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1字节").arg(bytes);
}

QString secondsText(int milliseconds)
{
    return QString::number((milliseconds + 999) / 1000);
}

} // namespace

UpdateClient::Limits::Limits()
    : archiveBytes(maxUpdateArchiveBytes)
{
}

UpdateClient::UpdateClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        stop(m_failurePrefix
             + QStringLiteral("连接超时（服务器在%1秒内没有传送完毕）").arg(secondsText(m_deadline.interval())));
    });
}

UpdateClient::~UpdateClient()
{
    cancel();
}

QUrl UpdateClient::updateUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw PluvixError(QStringLiteral("地址无效（只能是http或https地址）：%1").arg(address.trimmed()));
    return url;
}

QNetworkReply *UpdateClient::get(const QUrl &url, qint64 maxBytes, int deadline_ms, bool toArchive,
                                 const QString &tooLarge)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("PluvionixUpdate"));
    request.setRawHeader("Accept", "text/html, application/xhtml+xml, application/xml;q=0.9, */*;q=0.8");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_limits.silence_ms);
    m_maxBytes = maxBytes;
    m_toArchive = toArchive;
    m_tooLarge = tooLarge;
    m_body.clear();

    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(readBuffer_bytes);
    m_reply = reply;
    // A size announced beyond the limit is refused before the body is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply == m_reply && length.isValid() && length.toLongLong() > m_maxBytes)
            stop(m_tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { received(reply); });
    m_deadline.start(deadline_ms);
    return reply;
}

void UpdateClient::received(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    const QByteArray bytes = reply->read(m_maxBytes + 1);
    const qint64 sofar = m_toArchive ? m_archive->pos() : m_body.size();
    if (sofar + bytes.size() > m_maxBytes) {
        stop(m_tooLarge);
        return;
    }
    if (!m_toArchive) {
        m_body += bytes;
        if (reply->bytesAvailable() > 0)
            received(reply);
        return;
    }
    if (m_archive->write(bytes) != bytes.size()) {
        stop(m_failurePrefix + QStringLiteral("无法写入临时文件：%1").arg(m_archive->errorString()));
        return;
    }
    // Progress is reported from the data itself: QNetworkReply's own
    // progress signal is held back for the first 150 ms of a transfer.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    emit progress(m_archive->pos(), length.isValid() ? length.toLongLong() : -1);
    if (reply->bytesAvailable() > 0 && reply == m_reply)
        received(reply);
}

QNetworkReply *UpdateClient::takeReply()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    m_deadline.stop();
    if (reply) {
        reply->disconnect(this);
        reply->deleteLater();
    }
    return reply;
}

void UpdateClient::stop(const QString &reason)
{
    if (QNetworkReply *reply = takeReply())
        reply->abort();
    m_archive.reset();
    m_body.clear();
    fail(reason);
}

QString UpdateClient::transferError(QNetworkReply *reply) const
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400) {
        return QStringLiteral("服务器返回HTTP %1 %2")
            .arg(status.toInt())
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    // The reasons a user meets most, in the program's words.
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QStringLiteral("连接超时（%1秒内没有收到数据）").arg(secondsText(m_limits.silence_ms));
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接（%1）").arg(reply->url().host());
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器%1，请检查网络连接").arg(reply->url().host());
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器提前断开了连接");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接：%1").arg(reply->errorString());
    default:
        return QStringLiteral("网络错误：%1").arg(reply->errorString());
    }
}

void UpdateClient::check(const QString &endpoint, const QString &runningVersion)
{
    cancel();
    QUrl url;
    try {
        url = updateUrl(endpoint);
    } catch (const PluvixError &error) {
        fail(error.message());
        return;
    }
    m_failurePrefix.clear();
    QNetworkReply *reply = get(url, m_limits.answerBytes, m_limits.answerDeadline_ms, false,
                               QStringLiteral("更新信息过长（超过%1），不是有效的更新信息").arg(sizeText(m_limits.answerBytes)));
    connect(reply, &QNetworkReply::finished, this, [this, runningVersion] { checkFinished(runningVersion); });
}

void UpdateClient::checkFinished(const QString &runningVersion)
{
    QNetworkReply *reply = m_reply;
    const QString error = transferError(reply);
    if (error.isEmpty())
        received(reply);  // what is left in the reply's buffer
    if (!m_reply)
        return;  // refused as too large
    takeReply();
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    try {
        const UpdateInfo info = parseUpdateResponse(m_body, runningVersion);
        emit checked(info);
    } catch (const PluvixError &parseError) {
        fail(parseError.message());
    }
}

void UpdateClient::download(const QString &archiveUrl)
{
    cancel();
    QUrl url;
    try {
        url = updateUrl(archiveUrl);
    } catch (const PluvixError &error) {
        fail(error.message());
        return;
    }
    const QUrl signatureUrl = QUrl::fromEncoded(url.toEncoded(QUrl::RemoveFragment) + ".sig");
    m_failurePrefix = QStringLiteral("无法下载升级包的签名文件：");
    QNetworkReply *reply = get(signatureUrl, m_limits.signatureBytes, m_limits.answerDeadline_ms, false,
                               QStringLiteral("升级包的签名文件格式错误"));
    connect(reply, &QNetworkReply::finished, this, [this, url] { signatureFinished(url); });
}

void UpdateClient::signatureFinished(const QUrl &archiveUrl)
{
    QNetworkReply *reply = m_reply;
    const QString error = transferError(reply);
    if (error.isEmpty())
        received(reply);
    if (!m_reply)
        return;
    takeReply();
    if (!error.isEmpty()) {
        fail(m_failurePrefix + error);
        return;
    }
    m_signature = m_body;

    m_archive = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pluvix-update-XXXXXX.zip"));
    if (!m_archive->open()) {
        fail(QStringLiteral("无法创建临时文件：%1").arg(m_archive->errorString()));
        m_archive.reset();
        return;
    }
    m_failurePrefix = QStringLiteral("无法下载升级包：");
    QNetworkReply *archive = get(archiveUrl, m_limits.archiveBytes, m_limits.archiveDeadline_ms, true,
                                 m_failurePrefix + QStringLiteral("升级包超过%1").arg(sizeText(m_limits.archiveBytes)));
    connect(archive, &QNetworkReply::finished, this, &UpdateClient::archiveFinished);
}

void UpdateClient::archiveFinished()
{
    QNetworkReply *reply = m_reply;
    QString error = transferError(reply);
    if (error.isEmpty())
        received(reply);
    if (!m_reply)
        return;
    takeReply();
    if (error.isEmpty() && !m_archive->flush())
        error = QStringLiteral("无法写入临时文件：%1").arg(m_archive->errorString());
    if (!error.isEmpty()) {
        m_archive.reset();
        fail(m_failurePrefix + error);
        return;
    }
    m_archive->close();
    emit downloaded();
}

void UpdateClient::cancel()
{
    if (QNetworkReply *reply = takeReply())
        reply->abort();
    m_archive.reset();
}

QString UpdateClient::archiveFileName() const
{
    return m_archive ? m_archive->fileName() : QString();
}

void UpdateClient::fail(const QString &message)
{
    emit failed(message);
}
