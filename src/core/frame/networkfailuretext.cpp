#include "frame/networkfailuretext.h"

#include <QNetworkReply>
#include <QVariant>

QString NetworkFailureText(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400) {
        return QStringLiteral("服务器返回HTTP %1 %2")
            .arg(status.toInt())
            .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return {};
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("服务器拒绝连接（%1）").arg(reply.url().host());
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("找不到服务器%1，请检查网络连接").arg(reply.url().host());
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("服务器提前断开了连接");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("无法建立安全连接：%1").arg(reply.errorString());
    default:
        return QStringLiteral("网络错误：%1").arg(reply.errorString());
    }
}
