#include "frame/jsonwriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// What a writer gives, as the bytes the command line's UTF-8 stream would
// carry: written to a stream on a device (as to standard output), or to a
// stream on a string (as the commands' tests run them).
template<typename Writing>
QByteArray written(Writing writing, bool toString = false)
{
    QByteArray bytes;
    QString text;
    {
        QTextStream out(&bytes);
        QTextStream outText(&text);
        JsonWriter json(toString ? outText : out);
        writing(json);
    }
    return toString ? text.toUtf8() : bytes;
}

// QJsonDocument's compact text of the array holding the one value.
QByteArray qtArrayOf(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
}

} // namespace

// The writer's text is compared with QJsonDocument's, which wrote these
// answers before and is what their readers know.
class TestJsonWriter final : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void strings_data();
    void strings();
    void nestedDocument();
    void answerLongerThanTheBuffer_data();
    void answerLongerThanTheBuffer();
};

void TestJsonWriter::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("binary noise kept") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("1e-05: exponent shorter") << 1e-5 << "1e-05";
    QTest::newRow("0.0004: exponent shorter") << 0.0004 << "4e-04";
    QTest::newRow("0.0001234: a tie goes to the decimal form") << 0.0001234 << "0.0001234";
    QTest::newRow("0.001") << 0.001 << "0.001";
    QTest::newRow("whole number") << 30.0 << "30";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("1e15 as an integer") << 1e15 << "1000000000000000";
    QTest::newRow("2^53 as an integer") << 9007199254740992.0 << "9007199254740992";
    QTest::newRow("beyond 2^53 not an integer") << 9007199254740994.0 << "9007199254740994";
    QTest::newRow("2^60: shortest digits padded") << 1152921504606846976.0 << "1152921504606847000";
    QTest::newRow("large, exponent shorter") << 1.25e17 << "1.25e+17";
    QTest::newRow("1e21") << 1e21 << "1e+21";
    QTest::newRow("three exponent digits") << 1e300 << "1e+300";
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
    QTest::newRow("smallest subnormal") << std::numeric_limits<double>::denorm_min() << "5e-324";
    QTest::newRow("decimal with integer part") << 123456789012.5 << "123456789012.5";
    QTest::newRow("NaN") << nan << "null";
    QTest::newRow("infinity") << inf << "null";
    QTest::newRow("minus infinity") << -inf << "null";
}

void TestJsonWriter::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const QByteArray mine = written([value](JsonWriter &json) {
        json.beginArray();
        json.value(value);
        json.endArray();
    });
    QCOMPARE(mine, qtArrayOf(value));
    QCOMPARE(JsonNumberText(value), text);
}

void TestJsonWriter::strings_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("quotes and backslashes") << uR"(say "a\b" \\)"_s;
    QTest::newRow("named escapes") << u"\b\f\n\r\t"_s;
    QTest::newRow("other control characters") << QString::fromUtf16(u"\u0001x\u001f\u0000y", 5);
    QTest::newRow("DEL and slash as they are") << u"\u007f/"_s;
    QTest::newRow("Chinese") << u"钢筋混凝土管 流速0.57m/s低于最小设计流速0.75m/s"_s;
    QTest::newRow("surrogate pair") << u"雨\U0001F327水"_s;
    QTest::newRow("lone high surrogate at the end") << QString::fromUtf16(u"a\xd83c", 2);
    QTest::newRow("high surrogate before a letter") << QString::fromUtf16(u"\xd83c" "b", 2);
    QTest::newRow("lone low surrogate") << QString::fromUtf16(u"\xdf27z", 2);
}

void TestJsonWriter::strings()
{
    QFETCH(QString, text);
    const QByteArray mine = written([&text](JsonWriter &json) {
        json.beginArray();
        json.value(text);
        json.endArray();
    });
    QCOMPARE(mine, qtArrayOf(text));
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(mine, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(back.array().at(0).toString(), text);
}

// Objects in arrays in objects, empty ones, every kind of value: the commas
// fall where QJsonDocument puts them.
void TestJsonWriter::nestedDocument()
{
    const QByteArray mine = written([](JsonWriter &json) {
        json.beginObject();
        json.key("a"_L1);
        json.beginArray();
        json.beginObject();
        json.endObject();
        json.beginArray();
        json.endArray();
        json.value(qint64(-7));
        json.value(3);
        json.null();
        json.value(true);
        json.value(false);
        json.value("none"_L1);
        json.endArray();
        json.key("b"_L1);
        json.beginObject();
        json.key("c"_L1);
        json.value(1.5);
        json.key("d"_L1);
        json.value(u"管"_s);
        json.endObject();
        json.endObject();
    });
    const QJsonObject expected{
        {"a", QJsonArray{QJsonObject(), QJsonArray(), -7, 3, QJsonValue(), true, false, "none"}},
        {"b", QJsonObject{{"c", 1.5}, {"d", u"管"_s}}},
    };
    QCOMPARE(mine, QJsonDocument(expected).toJson(QJsonDocument::Compact));
}

void TestJsonWriter::answerLongerThanTheBuffer_data()
{
    QTest::addColumn<bool>("toString");

    QTest::newRow("to a device") << false;
    QTest::newRow("to a string") << true;
}

// Far more than the writer's buffer holds, with strings longer than the
// buffer itself (three-byte characters, surrogate pairs at every place):
// nothing is lost, repeated or cut at the joins.
void TestJsonWriter::answerLongerThanTheBuffer()
{
    QFETCH(bool, toString);
    QString pairs;
    for (int i = 0; i < 40000; ++i)
        pairs += i % 3 == 0 ? u"\U0001F327"_s : u"a"_s;
    const QString longText = QString(100000, u'雨') + u"\"end\""_s;
    QJsonArray expected;
    const QByteArray mine = written([&](JsonWriter &json) {
        json.beginArray();
        for (int i = 0; i < 30000; ++i) {
            const double value = i / 7.0;
            const QString text = u"第"_s + QString::number(i) + u"段\n"_s;
            json.value(value);
            json.value(text);
            expected.append(value);
            expected.append(text);
        }
        json.value(longText);
        expected.append(longText);
        json.value(pairs);
        expected.append(pairs);
        json.endArray();
    }, toString);
    QCOMPARE(mine, QJsonDocument(expected).toJson(QJsonDocument::Compact));
}

QTEST_APPLESS_MAIN(TestJsonWriter)
#include "tst_jsonwriter.moc"
