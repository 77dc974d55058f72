// GBK conversion: the codec's table against glibc's CP936 over every GBK
// code, and how invalid bytes and characters GBK lacks are reported.

#include "frame/gbkcodec.h"

#include <QTest>

#ifndef Q_OS_WIN
#include <iconv.h>
#endif

class TestGbkCodec final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithCodePage936_data();
    void agreesWithCodePage936();
    void userDefinedAreas_data();
    void userDefinedAreas();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
};

namespace {

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += char(value);
    return bytes;
}

#ifndef Q_OS_WIN
// glibc's CP936: the character of one complete code, or a null string when
// the bytes are no character (or only the start of one).
QString codePage936Character(const QByteArray &bytes)
{
    iconv_t converter = iconv_open("UTF-16LE", "CP936");
    if (converter == iconv_t(-1))
        qFatal("glibc has no CP936 converter");
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char16_t buffer[8];
    char *out = reinterpret_cast<char *>(buffer);
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1) || inLeft != 0)
        return QString();
    return QString(reinterpret_cast<const QChar *>(buffer), qsizetype((sizeof buffer - outLeft) / 2));
}
#endif

QString codeText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

void TestGbkCodec::initTestCase()
{
    QVERIFY(gbkAvailable());
}

void TestGbkCodec::agreesWithCodePage936_data()
{
    QTest::addColumn<QList<QByteArray>>("codes");

    QList<QByteArray> singles;
    for (int byte = 0; byte <= 0xFF; ++byte)
        singles.append(QByteArray(1, char(byte)));
    QTest::newRow("single bytes") << singles;

    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        QList<QByteArray> pairs;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                pairs.append(bytesOf({lead, trail}));
        }
        QTest::addRow("lead %02X", lead) << pairs;
    }
}

// Every code glibc's CP936 maps decodes to the same character and encodes
// back to the same bytes. Where CP936 has no character, the codec has none
// either, or (the system table's user-defined areas and 0xFF) exactly one
// private-use character that encodes back to the same bytes.
void TestGbkCodec::agreesWithCodePage936()
{
#ifdef Q_OS_WIN
    QSKIP("glibc's iconv, the reference table, is not there on Windows");
#else
    QFETCH(QList<QByteArray>, codes);
    for (const QByteArray &code : codes) {
        const QString expected = codePage936Character(code);
        const GbkDecoded decoded = decodeGbk(code);
        if (!expected.isNull()) {
            QVERIFY2(decoded.text == expected && !decoded.hasError, qPrintable(codeText(code)));
            const GbkEncoded encoded = encodeGbk(expected);
            QVERIFY2(encoded.bytes == code && !encoded.hasError, qPrintable(codeText(code)));
            continue;
        }
        const bool noCharacter = decoded.text.isEmpty() || decoded.hasError
            || decoded.text.contains(QChar::ReplacementCharacter);
        if (noCharacter)
            continue;
        QVERIFY2(decoded.text.size() == 1 && decoded.text.at(0).unicode() >= 0xE000
                     && decoded.text.at(0).unicode() <= 0xF8FF,
                 qPrintable(codeText(code)));
        QVERIFY2(encodeGbk(decoded.text).bytes == code, qPrintable(codeText(code)));
    }
#endif
}

// The private-use characters of code page 936 (as on Windows) at the ends of
// its user-defined areas and of the unassigned places of GB 2312 it fills.
void TestGbkCodec::userDefinedAreas_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("character");

    QTest::newRow("AAA1") << bytesOf({0xAA, 0xA1}) << 0xE000;
    QTest::newRow("AFFE") << bytesOf({0xAF, 0xFE}) << 0xE233;
    QTest::newRow("F8A1") << bytesOf({0xF8, 0xA1}) << 0xE234;
    QTest::newRow("FEFE") << bytesOf({0xFE, 0xFE}) << 0xE4C5;
    QTest::newRow("A140") << bytesOf({0xA1, 0x40}) << 0xE4C6;
    QTest::newRow("A7A0") << bytesOf({0xA7, 0xA0}) << 0xE765;
    QTest::newRow("A2AB") << bytesOf({0xA2, 0xAB}) << 0xE766;
    QTest::newRow("D7FA") << bytesOf({0xD7, 0xFA}) << 0xE810;
    QTest::newRow("FE50") << bytesOf({0xFE, 0x50}) << 0xE815;
    QTest::newRow("FF") << bytesOf({0xFF}) << 0xF8F5;
}

void TestGbkCodec::userDefinedAreas()
{
    QFETCH(QByteArray, code);
    QFETCH(int, character);
#ifdef Q_OS_WIN
    // Windows' table (Microsoft's bestfit936.txt) maps FF to U+F8F5 as ICU
    // does; wine's copy of it lacks that one code.
    if (code == "\xFF")
        QSKIP("not checked on Windows: wine's code page 936 lacks FF");
#endif
    const GbkDecoded decoded = decodeGbk(code);
    QCOMPARE(decoded.text, QString(QChar(character)));
    QVERIFY(!decoded.hasError);
    const GbkEncoded encoded = encodeGbk(decoded.text);
    QCOMPARE(encoded.bytes, code);
    QVERIFY(!encoded.hasError);
}

void TestGbkCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasError");

    QTest::newRow("empty") << QByteArray() << QString() << false;
    QTest::newRow("ASCII") << QByteArray("Q=167i") << QStringLiteral("Q=167i") << false;
    QTest::newRow("Chinese") << bytesOf({0xB1, 0xB1, 0xBE, 0xA9, 0x0D, 0x0A}) << QStringLiteral("北京\r\n") << false;
    QTest::newRow("euro sign") << bytesOf({0x80}) << QStringLiteral("€") << false;
    QTest::newRow("GBK beyond GB 2312") << bytesOf({0x81, 0x40}) << QStringLiteral("丂") << false;
    QTest::newRow("trail byte out of range")
        << bytesOf({0x81, 0x7F, 0x41}) << QStringLiteral("\uFFFD\x7F" "A") << true;
    QTest::newRow("lead byte before ASCII")
        << bytesOf({0xD6, 0x30, 0xD6, 0xD0}) << QStringLiteral("\uFFFD" "0中") << true;
    QTest::newRow("lead byte alone at the end") << bytesOf({0x61, 0xD6}) << QStringLiteral("a") << false;
}

void TestGbkCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, hasError);
    const GbkDecoded decoded = decodeGbk(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.hasError, hasError);
}

void TestGbkCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasError");

    QTest::newRow("empty") << QString() << QByteArray() << false;
    QTest::newRow("ASCII") << QStringLiteral("D=300") << QByteArray("D=300") << false;
    QTest::newRow("Chinese") << QStringLiteral("重庆") << bytesOf({0xD6, 0xD8, 0xC7, 0xEC}) << false;
    QTest::newRow("euro sign") << QStringLiteral("a€") << bytesOf({0x61, 0x80}) << false;
    QTest::newRow("letter GBK lacks, no look-alike")
        << QStringLiteral("中ä文") << bytesOf({0xD6, 0xD0, 0x3F, 0xCE, 0xC4}) << true;
    QTest::newRow("character beyond the BMP") << QStringLiteral("𠮷") << QByteArray("?") << true;
}

void TestGbkCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasError);
    const GbkEncoded encoded = encodeGbk(text);
    QCOMPARE(encoded.bytes, bytes);
    QCOMPARE(encoded.hasError, hasError);
}

QTEST_GUILESS_MAIN(TestGbkCodec)
#include "tst_gbkcodec.moc"
