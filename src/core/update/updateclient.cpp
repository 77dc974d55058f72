#include "update/updateclient.h"

#include "frame/pluvixerror.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

namespace {

const int transferTimeout_ms = 30000;
// A ".sig" file is one line of base64; anything much longer is not one.
const qint64 maxSignatureBytes = 1024;

} // namespace

UpdateClient::UpdateClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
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

QNetworkReply *UpdateClient::get(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("PluvionixUpdate"));
    request.setRawHeader("Accept", "text/html, application/xhtml+xml, application/xml;q=0.9, */*;q=0.8");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeout_ms);
    m_reply = m_network->get(request);
    return m_reply;
}

QString UpdateClient::replyError(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400) {
        return QStringLiteral("服务器返回HTTP %1 %2")
            .arg(status.toInt())
            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QStringLiteral("连接超时");
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    return {};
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
    QNetworkReply *reply = get(url);
    connect(reply, &QNetworkReply::finished, this, [this, runningVersion] { checkFinished(runningVersion); });
}

void UpdateClient::checkFinished(const QString &runningVersion)
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QString error = replyError(reply);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    try {
        const UpdateInfo info = parseUpdateResponse(reply->readAll(), runningVersion);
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
    QNetworkReply *reply = get(signatureUrl);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > maxSignatureBytes) {
            m_reply = nullptr;
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
            fail(QStringLiteral("升级包的签名文件格式错误"));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, url] { signatureFinished(url); });
}

void UpdateClient::signatureFinished(const QUrl &archiveUrl)
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QString error = replyError(reply);
    if (!error.isEmpty()) {
        fail(QStringLiteral("无法下载升级包的签名文件：%1").arg(error));
        return;
    }
    m_signature = reply->readAll();

    m_archive = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pluvix-update-XXXXXX.zip"));
    if (!m_archive->open()) {
        fail(QStringLiteral("无法创建临时文件：%1").arg(m_archive->errorString()));
        m_archive.reset();
        return;
    }
    QNetworkReply *archive = get(archiveUrl);
    // Progress is reported from the data itself: QNetworkReply's own
    // progress signal is held back for the first 150 ms of a transfer.
    connect(archive, &QNetworkReply::readyRead, this, [this, archive] {
        const QByteArray bytes = archive->readAll();
        if (m_archive->write(bytes) != bytes.size()) {
            const QString message = QStringLiteral("无法写入临时文件：%1").arg(m_archive->errorString());
            cancel();
            fail(message);
            return;
        }
        const QVariant length = archive->header(QNetworkRequest::ContentLengthHeader);
        emit progress(m_archive->size(), length.isValid() ? length.toLongLong() : -1);
    });
    connect(archive, &QNetworkReply::finished, this, &UpdateClient::archiveFinished);
}

void UpdateClient::archiveFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    QString error = replyError(reply);
    if (error.isEmpty()) {
        const QByteArray rest = reply->readAll();
        if (m_archive->write(rest) != rest.size() || !m_archive->flush())
            error = QStringLiteral("无法写入临时文件：%1").arg(m_archive->errorString());
    }
    if (!error.isEmpty()) {
        m_archive.reset();
        fail(QStringLiteral("无法下载升级包：%1").arg(error));
        return;
    }
    m_archive->close();
    emit downloaded();
}

void UpdateClient::cancel()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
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
