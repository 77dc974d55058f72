#include "maintenance/formulaupload.h"

#include "frame/pluvixerror.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QString answerTooLongMessage()
{
    return QStringLiteral("服务器的应答过长（超过%1 KB），不是有效的应答").arg(FormulaShareJob::maxAnswerBytes / 1024);
}

QHttpMultiPart *archiveBody(const QString &filePath, QObject *parent)
{
    // The archive is sent from its file as the request goes out, not read
    // into memory first; the file lives as long as the body.
    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    auto *file = new QFile(filePath, body);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString message = file->errorString();
        delete body;
        throw PluvixError(message);
    }

    QHttpPart part;
    const QString fileName = QFileInfo(filePath).fileName();
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/zip"));
    part.setBodyDevice(file);
    body->append(part);
    return body;
}

// Runs a job to its end in a local event loop.
QString waitFor(FormulaShareJob &job, const std::function<void()> &start)
{
    QEventLoop loop;
    QString answer;
    std::optional<QString> error;
    QObject::connect(&job, &FormulaShareJob::finished, &loop, [&](const QString &text) {
        answer = text;
        loop.quit();
    });
    QObject::connect(&job, &FormulaShareJob::failed, &loop, [&](const QString &message) {
        error = message;
        loop.quit();
    });
    bool done = false;
    QObject::connect(&job, &FormulaShareJob::finished, &loop, [&] { done = true; });
    QObject::connect(&job, &FormulaShareJob::failed, &loop, [&] { done = true; });
    start();
    if (!done)
        loop.exec();
    if (error)
        throw PluvixError(*error);
    return answer;
}

} // namespace

std::optional<QUrl> uploadEndpoint(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

FormulaShareJob::FormulaShareJob(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        stop(QStringLiteral("上传超时：服务器在%1秒内没有完成应答").arg(m_deadline->interval() / 1000));
    });
}

FormulaShareJob::~FormulaShareJob()
{
    if (m_reply)
        m_reply->abort();
}

void FormulaShareJob::start(const ShareInputs &inputs, const QUrl &endpoint, int timeout_ms)
{
    QString archivePath;
    try {
        m_workDir = std::make_unique<QTemporaryDir>();
        if (!m_workDir->isValid())
            throw PluvixError(m_workDir->errorString());
        archivePath = buildShareArchive(m_workDir->path(), inputs, randomArchiveNumber());
    } catch (const PluvixError &error) {
        fail(error.message());
        return;
    }
    startUpload(archivePath, endpoint, timeout_ms);
}

void FormulaShareJob::startUpload(const QString &filePath, const QUrl &endpoint, int timeout_ms)
{
    if (filePath.isEmpty()) {
        emit finished(QString());
        return;
    }
    QHttpMultiPart *body = nullptr;
    try {
        body = archiveBody(filePath, this);
    } catch (const PluvixError &error) {
        fail(error.message());
        return;
    }
    QNetworkRequest request(endpoint);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeout_ms);
    m_timeout_ms = timeout_ms;
    m_answer.clear();
    m_reply = m_network->post(request, body);
    body->setParent(m_reply);
    m_reply->setReadBufferSize(maxAnswerBytes + 1);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant length = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (length.isValid() && length.toLongLong() > maxAnswerBytes)
            stop(answerTooLongMessage());
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &FormulaShareJob::answerReceived);
    connect(m_reply, &QNetworkReply::finished, this, &FormulaShareJob::replyFinished);
    m_deadline->start(overallDeadline_ms);
}

void FormulaShareJob::answerReceived()
{
    if (!m_reply)
        return;
    m_answer += m_reply->read(maxAnswerBytes + 1);
    if (m_answer.size() > maxAnswerBytes)
        stop(answerTooLongMessage());
}

void FormulaShareJob::stop(const QString &reason)
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_deadline->stop();
    m_answer.clear();
    fail(reason);
}

void FormulaShareJob::cancel()
{
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void FormulaShareJob::replyFinished()
{
    m_deadline->stop();
    if (m_reply && m_reply->error() == QNetworkReply::NoError) {
        answerReceived();  // what is left in the reply's buffer
        if (!m_reply)
            return;  // refused as too long
    }
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    // The archive is sent; close it so that the work folder can go (Windows
    // keeps an open file from being removed).
    for (QFile *archive : reply->findChildren<QFile *>())
        archive->close();
    if (m_cancelled) {
        fail(QStringLiteral("上传已取消"));
        return;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Not cancelled by the user: the transfer timed out.
        fail(QStringLiteral("上传超时：服务器在%1秒内没有应答").arg(m_timeout_ms / 1000.0));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(reply->errorString());
        return;
    }
    const QString answer = QString::fromUtf8(m_answer);
    m_workDir.reset();
    emit finished(answer);
}

void FormulaShareJob::fail(const QString &message)
{
    m_workDir.reset();
    emit failed(message);
}

QString UploadFormulaFile(const QString &filePath, const QUrl &endpoint, int timeout_ms)
{
    FormulaShareJob job;
    return waitFor(job, [&] { job.startUpload(filePath, endpoint, timeout_ms); });
}

QString ShareFormula(const ShareInputs &inputs, const QUrl &endpoint, int timeout_ms)
{
    FormulaShareJob job;
    return waitFor(job, [&] { job.start(inputs, endpoint, timeout_ms); });
}
