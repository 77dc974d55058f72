#include "frame/jsonwriter.h"

#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The buffer's size: it goes to the stream when the next piece would not fit.
constexpr qsizetype kChunkBytes = 64 * 1024;

// Longest number text: an integer of 17 characters, a decimal form of at
// most 17 digits with a sign, a point and five zeros, an exponent form of
// 17 digits, sign, point, "e-324".
constexpr int kNumberChars = 48;

// Whole numbers that QJsonValue keeps as integers: those a double holds
// exactly without claiming more precision than it has, |x| ≤ 2^53.
constexpr double kLargestExactInteger = 9007199254740992.0;

// Qt's choice for its shortest form: the decimal form unless the exponent
// form is shorter (ties go to the decimal form). `length` significant
// digits d1 d2 … with the point `decpt` places after d1's left side
// (0.0004: "4", decpt -3; 1.25e17: "125", decpt 18).
bool decimalIsShorter(int length, int decpt)
{
    // What the exponent form adds (point, 'e', sign, two exponent digits)
    // less what the decimal form adds besides its padding zeros.
    int bias = 4;
    if (length <= decpt && length > 1)
        ++bias;  // the exponent form has a point the decimal form lacks
    else if (length == 1 && decpt <= 0)
        --bias;  // "4e-04" has no point, "0.0004" has one
    if (decpt <= 0)
        return 1 - decpt <= bias;  // "0.", then -decpt zeros
    if (decpt <= length)
        return true;
    return decpt <= length + bias;  // decpt - length trailing zeros
}

// Writes the number as QJsonDocument does; returns the end of the text.
char *writeJsonNumber(double number, char *out)
{
    if (!std::isfinite(number)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    if (number == std::trunc(number) && number >= -kLargestExactInteger && number <= kLargestExactInteger)
        return std::to_chars(out, out + kNumberChars, qint64(number)).ptr;  // -0.0 too: "0"

    // The shortest text that reads back to the number, decimal or with an
    // exponent, whichever is shorter: Qt's choice as well, but for a number
    // beyond 2^53 written without exponent, where to_chars gives the exact
    // integer (12345678901234567168) and Qt the shortest digits padded with
    // zeros (12345678901234567000).
    {
        char *const end = std::to_chars(out, out + kNumberChars, number).ptr;
        if (std::fabs(number) < kLargestExactInteger || std::find(out, end, 'e') != end)
            return end;
    }
    char scientific[kNumberChars];
    const char *const end = std::to_chars(scientific, scientific + kNumberChars, number,
                                          std::chars_format::scientific).ptr;
    const char *const e = static_cast<const char *>(std::memchr(scientific, 'e', std::size_t(end - scientific)));
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
    const char *mantissa = scientific;
    const bool negative = *mantissa == '-';
    if (negative)
        ++mantissa;
    char digits[kNumberChars];
    int length = 0;
    for (const char *c = mantissa; c != e; ++c) {
        if (*c != '.')
            digits[length++] = *c;
    }
    const int decpt = exponent + 1;
    if (!decimalIsShorter(length, decpt)) {
        std::memcpy(out, scientific, std::size_t(end - scientific));
        return out + (end - scientific);
    }
    if (negative)
        *out++ = '-';
    if (decpt <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', std::size_t(-decpt));
        out += -decpt;
        std::memcpy(out, digits, std::size_t(length));
        return out + length;
    }
    if (decpt >= length) {
        std::memcpy(out, digits, std::size_t(length));
        out += length;
        std::memset(out, '0', std::size_t(decpt - length));
        return out + (decpt - length);
    }
    std::memcpy(out, digits, std::size_t(decpt));
    out += decpt;
    *out++ = '.';
    std::memcpy(out, digits + decpt, std::size_t(length - decpt));
    return out + (length - decpt);
}

char hexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xf];
}

// The escape of a character QJsonDocument does not write as it is: "\n",
// or "\u001f" and "\udc00" for other control characters and surrogates;
// returns its length.
int escapeOf(char16_t c, char *out)
{
    out[0] = '\\';
    switch (c) {
    case u'"':
        out[1] = '"';
        return 2;
    case u'\\':
        out[1] = '\\';
        return 2;
    case u'\b':
        out[1] = 'b';
        return 2;
    case u'\f':
        out[1] = 'f';
        return 2;
    case u'\n':
        out[1] = 'n';
        return 2;
    case u'\r':
        out[1] = 'r';
        return 2;
    case u'\t':
        out[1] = 't';
        return 2;
    default:
        break;
    }
    out[1] = 'u';
    out[2] = hexDigit(c >> 12);
    out[3] = hexDigit(c >> 8);
    out[4] = hexDigit(c >> 4);
    out[5] = hexDigit(c);
    return 6;
}

// ASCII text into `out`; returns the end.
char *copied(const char *text, qsizetype length, char *out)
{
    std::memcpy(out, text, std::size_t(length));
    return out + length;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xd800 && c < 0xdc00;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xdc00 && c < 0xe000;
}

// UTF-8 of UTF-16 text holding no lone surrogate, into `out` (room for
// three bytes a unit); returns the end.
char *utf8(const char16_t *text, qsizetype length, char *out)
{
    const char16_t *const end = text + length;
    while (text != end) {
        const char32_t u = *text++;
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xc0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3f));
        } else if (u < 0xd800 || u >= 0xe000) {
            *out++ = char(0xe0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        } else {
            const char32_t c = 0x10000 + ((u - 0xd800) << 10) + (char32_t(*text++) - 0xdc00);
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

} // namespace

JsonWriter::JsonWriter(QTextStream &out)
    : m_out(out), m_buffer(new char[kChunkBytes])
{
}

JsonWriter::~JsonWriter()
{
    flush();
}

inline char *JsonWriter::room(qsizetype length)
{
    if (m_used + length > kChunkBytes)
        flush();
    return m_buffer.get() + m_used;
}

inline void JsonWriter::written(const char *end)
{
    m_used = end - m_buffer.get();
}

inline char *JsonWriter::separated(char *out)
{
    if (m_needComma)
        *out++ = ',';
    return out;
}

void JsonWriter::putAscii(const char *text, qsizetype length)
{
    while (length > 0) {
        const qsizetype piece = std::min(length, kChunkBytes);
        written(copied(text, piece, room(piece)));
        text += piece;
        length -= piece;
    }
}

void JsonWriter::putText(const char16_t *text, qsizetype length)
{
    // In pieces that fit the buffer, a surrogate pair never cut in two.
    constexpr qsizetype kPieceUnits = kChunkBytes / 3;
    while (length > 0) {
        qsizetype piece = std::min(length, kPieceUnits);
        if (piece < length && isHighSurrogate(text[piece - 1]))
            --piece;
        written(utf8(text, piece, room(3 * piece)));
        text += piece;
        length -= piece;
    }
}

void JsonWriter::flush()
{
    if (m_used == 0)
        return;
    // A UTF-8 stream on a device takes the bytes as they are, after what
    // it holds itself; any other stream takes them as text.
    QIODevice *const device = m_out.device();
    if (device && m_out.encoding() == QStringConverter::Utf8) {
        m_out.flush();
        device->write(m_buffer.get(), m_used);
    } else {
        m_out << QString::fromUtf8(m_buffer.get(), m_used);
    }
    m_used = 0;
}

void JsonWriter::beginObject()
{
    char *out = separated(room(2));
    *out++ = '{';
    written(out);
    m_needComma = false;
}

void JsonWriter::endObject()
{
    *room(1) = '}';
    ++m_used;
    m_needComma = true;
}

void JsonWriter::beginArray()
{
    char *out = separated(room(2));
    *out++ = '[';
    written(out);
    m_needComma = false;
}

void JsonWriter::endArray()
{
    *room(1) = ']';
    ++m_used;
    m_needComma = true;
}

void JsonWriter::key(QLatin1StringView name)
{
    Q_ASSERT(name.size() + 4 <= kChunkBytes);
    char *out = separated(room(name.size() + 4));
    *out++ = '"';
    out = copied(name.data(), name.size(), out);
    *out++ = '"';
    *out++ = ':';
    written(out);
    m_needComma = false;
}

void JsonWriter::value(double number)
{
    written(writeJsonNumber(number, separated(room(kNumberChars + 1))));
    m_needComma = true;
}

void JsonWriter::value(qint64 number)
{
    char *const out = separated(room(kNumberChars + 1));
    written(std::to_chars(out, out + kNumberChars, number).ptr);
    m_needComma = true;
}

void JsonWriter::value(bool flag)
{
    const char *const text = flag ? "true" : "false";
    written(copied(text, flag ? 4 : 5, separated(room(6))));
    m_needComma = true;
}

void JsonWriter::value(QStringView text)
{
    char *out = separated(room(2));
    *out++ = '"';
    written(out);
    // Runs of characters written as they are go in at once.
    const char16_t *const end = text.utf16() + text.size();
    const char16_t *run = text.utf16();
    for (const char16_t *c = run; c != end; ++c) {
        const char16_t u = *c;
        if (u >= 0x20 && u != u'"' && u != u'\\' && (u < 0xd800 || u >= 0xe000))
            continue;
        if (isHighSurrogate(u) && c + 1 != end && isLowSurrogate(c[1])) {
            ++c;  // a pair: written as it is
            continue;
        }
        putText(run, c - run);
        char escape[6];
        putAscii(escape, escapeOf(u, escape));
        run = c + 1;
    }
    putText(run, end - run);
    *room(1) = '"';
    ++m_used;
    m_needComma = true;
}

void JsonWriter::value(QLatin1StringView text)
{
    value(QStringView(QString(text)));
}

void JsonWriter::null()
{
    written(copied("null", 4, separated(room(5))));
    m_needComma = true;
}

void JsonWriter::raw(QLatin1StringView text)
{
    putAscii(text.data(), text.size());
}

QString JsonNumberText(double number)
{
    char text[kNumberChars];
    return QString::fromLatin1(text, writeJsonNumber(number, text) - text);
}
