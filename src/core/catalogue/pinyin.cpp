#include "catalogue/pinyin.h"

#include "frame/gbkcodec.h"

#include <QByteArray>

// 32 rows of 94 letters, defined in gb2312level2initials.cpp.
extern const char *const gb2312Level2InitialRows[32];

namespace {

constexpr uchar level1FirstLead = 0xB0;
constexpr uchar level1LastLead = 0xD7;
constexpr uchar level2FirstLead = 0xD8;
constexpr uchar level2LastLead = 0xF7;
constexpr uchar firstTrail = 0xA1;
constexpr uchar lastTrail = 0xFE;

struct LetterStart
{
    int code;
    char letter;
};

// Code of the first level-1 character of each initial; a letter runs up to
// the next one, Z to the end of lead D7.
constexpr LetterStart level1LetterStarts[] = {
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
};

// 参 (B2CE) lies among the C characters but is given S, for its reading shen.
constexpr int shenCode = 0xB2CE;

bool isTrailInRange(uchar trail)
{
    return trail >= firstTrail && trail <= lastTrail;
}

std::optional<char> level1LetterAtCode(int code)
{
    std::optional<char> letter;
    for (const LetterStart &start : level1LetterStarts) {
        if (code < start.code)
            break;
        letter = start.letter;
    }
    return letter;
}

std::optional<QChar> level1Initial(uchar lead, uchar trail)
{
    const int rowStart = lead * 256 + firstTrail;
    const int rowEnd = lead * 256 + lastTrail;
    const std::optional<char> first = level1LetterAtCode(rowStart);
    // A row that belongs wholly to one letter answers without its trail byte.
    if (first && first == level1LetterAtCode(rowEnd))
        return QChar::fromLatin1(*first);
    if (!isTrailInRange(trail))
        return std::nullopt;
    const int code = lead * 256 + trail;
    if (code == shenCode)
        return QChar(u'S');
    const std::optional<char> letter = level1LetterAtCode(code);
    if (!letter)
        return std::nullopt;
    return QChar::fromLatin1(*letter);
}

std::optional<QChar> level2Initial(uchar lead, uchar trail)
{
    if (!isTrailInRange(trail))
        return std::nullopt;
    return QChar::fromLatin1(gb2312Level2InitialRows[lead - level2FirstLead][trail - firstTrail]);
}

} // namespace

std::optional<QChar> PinyinInitialOf(uchar lead, uchar trail)
{
    if (lead >= level1FirstLead && lead <= level1LastLead)
        return level1Initial(lead, trail);
    if (lead >= level2FirstLead && lead <= level2LastLead)
        return level2Initial(lead, trail);
    return std::nullopt;
}

QString GetPinyinInitials(const QString &text)
{
    const QByteArray bytes = encodeGbk(text).bytes;
    if (bytes == QByteArrayLiteral("\xD6\xD8\xC7\xEC")) // 重庆: 重 would give Z
        return QStringLiteral("CQ");

    // The result is collected in GBK bytes, as the walk below is defined on
    // bytes, and decoded at the end. Bytes below A0 are copied as they are:
    // ASCII stays itself, and the halves of GBK characters outside GB2312
    // whose lead is below A0 are carried through to the result unchanged
    // when the walk keeps them together.
    QByteArray initials;
    initials.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar byte = static_cast<uchar>(bytes.at(i));
        if (byte < 0xA0) {
            initials += bytes.at(i);
            ++i;
        } else if (i + 1 < bytes.size()) {
            if (const std::optional<QChar> letter = PinyinInitialOf(byte, static_cast<uchar>(bytes.at(i + 1))))
                initials += static_cast<char>(letter->toLatin1());
            i += 2;
        } else {
            // Half a character at the very end: a lead byte alone means no
            // character, so nothing is appended.
            ++i;
        }
    }

    QString result = decodeGbk(initials).text;
    // A byte the walk split from its partner cannot be decoded; drop it.
    result.remove(QChar::ReplacementCharacter);
    result.remove(QLatin1Char('['));
    result.remove(QLatin1Char(']'));
    return result;
}
