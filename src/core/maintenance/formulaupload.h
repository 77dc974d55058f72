#pragma once

#include "maintenance/sharearchive.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The upload address: the setting "上传地址", a whole http or https URL.
// Nothing for an empty or any other text; sharing is then off.
std::optional<QUrl> uploadEndpoint(const QString &setting);

// Sends a shared formula: builds the archive in a fresh private temporary
// folder (removed when the job ends or is destroyed) and posts it to the
// endpoint as multipart/form-data with one part, field "file", the archive's
// file name and content type "application/zip". Redirects are followed and
// cookies kept for the request; the answer is read as UTF-8 and refused when
// longer than maxAnswerBytes (a longer one is not an answer of the server's
// upload page). Besides the time-out without data, the whole transfer has a
// deadline (overallDeadline_ms). The transfer runs in the event loop: the
// caller waits for finished() or failed().
class FormulaShareJob final : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultTimeout_ms = 30000;
    static constexpr qint64 maxAnswerBytes = 8 * 1024;
    static constexpr int overallDeadline_ms = 10 * 60 * 1000;

    explicit FormulaShareJob(QObject *parent = nullptr);
    ~FormulaShareJob() override;

    // Builds and starts sending; a failure of the building is reported by
    // failed() before this returns (the job then sends nothing).
    void start(const ShareInputs &inputs, const QUrl &endpoint, int timeout_ms = defaultTimeout_ms);
    // Posts a file that exists already (UploadFormulaFile).
    void startUpload(const QString &filePath, const QUrl &endpoint, int timeout_ms = defaultTimeout_ms);
    // Stops the transfer; failed() reports the cancellation.
    void cancel();

signals:
    void finished(const QString &responseText);
    // The message of the error (folder, copy, packing, connection, HTTP
    // status outside success, time-out or cancellation).
    void failed(const QString &message);

private:
    void replyFinished();
    void answerReceived();
    // Ends the transfer with a reason of the job's own.
    void stop(const QString &reason);
    void fail(const QString &message);

    std::unique_ptr<QTemporaryDir> m_workDir;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    int m_timeout_ms = defaultTimeout_ms;
    QByteArray m_answer;
    QTimer *m_deadline = nullptr;
};

// The same, waiting: returns the server's answer or throws PluvixError with
// the message. An empty file path sends nothing and returns nothing.
QString UploadFormulaFile(const QString &filePath, const QUrl &endpoint,
                          int timeout_ms = FormulaShareJob::defaultTimeout_ms);
QString ShareFormula(const ShareInputs &inputs, const QUrl &endpoint,
                     int timeout_ms = FormulaShareJob::defaultTimeout_ms);
