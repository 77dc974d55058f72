#include "update/updatesignature.h"

#include "frame/pluvixerror.h"

#include <QFile>

#include <sodium.h>

namespace {

void initialiseSodium()
{
    if (sodium_init() < 0)
        throw PluvixError(QStringLiteral("无法初始化签名校验库"));
}

// Strict base64 (standard alphabet, padding required), or nothing.
std::optional<QByteArray> decodeBase64(const QByteArray &text, size_t expectedBytes)
{
    initialiseSodium();
    QByteArray bytes(static_cast<qsizetype>(expectedBytes) + 1, '\0');
    size_t length = 0;
    const char *end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(bytes.data()), bytes.size(), text.constData(),
                          static_cast<size_t>(text.size()), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != text.constData() + text.size() || length != expectedBytes)
        return std::nullopt;
    bytes.truncate(static_cast<qsizetype>(length));
    return bytes;
}

} // namespace

QString updateKeysFileName()
{
    return QStringLiteral("update-keys.txt");
}

QList<QByteArray> parseTrustedUpdateKeys(const QByteArray &text)
{
    QList<QByteArray> keys;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i).trimmed();
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line = line.mid(3).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const std::optional<QByteArray> key = decodeBase64(line, crypto_sign_PUBLICKEYBYTES);
        if (!key)
            throw PluvixError(QStringLiteral("%1第%2行不是有效的公钥").arg(updateKeysFileName()).arg(i + 1));
        keys.append(*key);
    }
    return keys;
}

QList<QByteArray> readTrustedUpdateKeys(const QString &appDir)
{
    QFile file(appDir + QLatin1Char('/') + updateKeysFileName());
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw PluvixError(QStringLiteral("无法读取%1：%2").arg(updateKeysFileName(), file.errorString()));
    return parseTrustedUpdateKeys(file.readAll());
}

void requireTrustedUpdateKeys(const QList<QByteArray> &trustedKeys)
{
    if (trustedKeys.isEmpty())
        throw PluvixError(QStringLiteral("没有可信的升级公钥（%1），无法验证升级包").arg(updateKeysFileName()));
}

QByteArray parseUpdateSignature(const QByteArray &text)
{
    const std::optional<QByteArray> signature = decodeBase64(text.trimmed(), crypto_sign_BYTES);
    if (!signature)
        throw PluvixError(QStringLiteral("升级包的签名文件格式错误"));
    return *signature;
}

bool isSignedByAny(QByteArrayView data, const QByteArray &signature, const QList<QByteArray> &keys)
{
    initialiseSodium();
    if (signature.size() != crypto_sign_BYTES)
        return false;
    for (const QByteArray &key : keys) {
        if (key.size() != crypto_sign_PUBLICKEYBYTES)
            continue;
        if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                        reinterpret_cast<const unsigned char *>(data.data()),
                                        static_cast<unsigned long long>(data.size()),
                                        reinterpret_cast<const unsigned char *>(key.constData()))
            == 0)
            return true;
    }
    return false;
}
