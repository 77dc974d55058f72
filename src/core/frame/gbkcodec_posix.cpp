#include "frame/gbkcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Qt converts GBK through ICU here.

bool gbkAvailable()
{
    return QStringDecoder("GBK").isValid() && QStringEncoder("GBK").isValid();
}

GbkDecoded decodeGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    GbkDecoded decoded;
    decoded.text = decoder.decode(bytes);
    decoded.hasError = decoder.hasError();
    return decoded;
}

GbkEncoded encodeGbk(QStringView text)
{
    QStringEncoder encoder("GBK");
    GbkEncoded encoded;
    encoded.bytes = encoder.encode(text);
    encoded.hasError = encoder.hasError();
    return encoded;
}
