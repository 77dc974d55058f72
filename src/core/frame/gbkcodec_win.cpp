#include "frame/gbkcodec.h"

#include <windows.h>

// The system's own table for code page 936 converts here: Qt has no GBK
// converter on Windows without ICU.

namespace {

constexpr UINT kGbkCodePage = 936;

// Converts bytes that must all be valid; an empty result means they are not.
QString systemDecode(const char *bytes, int size)
{
    const int length = ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0);
    if (length <= 0)
        return QString();
    QString text(length, Qt::Uninitialized);
    ::MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, size,
                          reinterpret_cast<wchar_t *>(text.data()), length);
    return text;
}

bool isLeadByte(uchar byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

bool gbkAvailable()
{
    return ::IsValidCodePage(kGbkCodePage) != 0;
}

GbkDecoded decodeGbk(QByteArrayView bytes)
{
    GbkDecoded decoded;
    if (bytes.isEmpty())
        return decoded;
    decoded.text = systemDecode(bytes.data(), int(bytes.size()));
    if (!decoded.text.isEmpty())
        return decoded;

    // Somewhere a byte sequence is no character: walk the characters one by
    // one, as Qt's converter does elsewhere (U+FFFD for a lead byte whose
    // partner does not fit, the partner then read on its own; a lead byte
    // alone at the end is left out).
    decoded.text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar byte = uchar(bytes.at(i));
        if (byte < 0x80) {
            decoded.text += QChar(byte);
            ++i;
            continue;
        }
        if (isLeadByte(byte)) {
            if (i + 1 == bytes.size())
                break;
            const QString character = systemDecode(bytes.data() + i, 2);
            if (!character.isEmpty()) {
                decoded.text += character;
                i += 2;
                continue;
            }
        } else {
            const QString character = systemDecode(bytes.data() + i, 1);
            if (!character.isEmpty()) {
                decoded.text += character;
                ++i;
                continue;
            }
        }
        decoded.text += QChar::ReplacementCharacter;
        decoded.hasError = true;
        ++i;
    }
    return decoded;
}

namespace {

// The bytes of wide characters, no best fit: a character GBK lacks must not
// become a look-alike. usedDefault tells whether one was left out.
QByteArray systemEncode(QStringView text, bool *usedDefault)
{
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int size = ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        *usedDefault = true;
        return QByteArray();
    }
    QByteArray bytes(size, Qt::Uninitialized);
    BOOL defaultUsed = FALSE;
    ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, int(text.size()), bytes.data(), size,
                          nullptr, &defaultUsed);
    *usedDefault = defaultUsed != FALSE;
    return bytes;
}

} // namespace

GbkEncoded encodeGbk(QStringView text)
{
    GbkEncoded encoded;
    if (text.isEmpty())
        return encoded;
    encoded.bytes = systemEncode(text, &encoded.hasError);
    if (!encoded.hasError)
        return encoded;

    // The system may put a substitute for each half of a surrogate pair:
    // character by character instead, one "?" for each character left out.
    encoded.bytes.clear();
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        bool left = false;
        const QByteArray bytes = systemEncode(text.mid(i, length), &left);
        encoded.bytes += left ? QByteArray("?") : bytes;
        i += length;
    }
    return encoded;
}
