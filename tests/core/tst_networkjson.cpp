#include "frame/jsonwriter.h"
#include "network/networkjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTextStream>

#include <limits>

class TestNetworkJson final : public QObject
{
    Q_OBJECT

private slots:
    void elevationsToTheMicrometre_data();
    void elevationsToTheMicrometre();
};

void TestNetworkJson::elevationsToTheMicrometre_data()
{
    QTest::addColumn<double>("value_m");
    QTest::addColumn<QString>("text");  // as the answer writes it

    QTest::newRow("binary noise of a difference") << 1.0279999999999916 << "1.028";
    QTest::newRow("an elevation") << 48.38 << "48.38";
    QTest::newRow("below a micrometre") << 4e-7 << "0";
    QTest::newRow("half a micrometre, up") << 1.5e-6 << "2e-06";
    QTest::newRow("negative below a micrometre") << -1e-7 << "0";
    // Odd multiples of 1/128 m are exact halves of a micrometre: away from zero.
    QTest::newRow("exact half") << 0.0078125 << "0.007813";
    QTest::newRow("exact half, negative") << -0.0078125 << "-0.007813";
    QTest::newRow("exact half of a ground level") << 2998.0078125 << "2998.007813";
    // Decimal halves are not exact in binary: the double's own side counts.
    QTest::newRow("2.0000125, a little below") << 2.0000125 << "2.000012";
    QTest::newRow("1.0000005, a little above") << 1.0000005 << "1.000001";
    QTest::newRow("exact half beyond a billion metres") << 1e9 + 0.0078125 << "1000000000.007813";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "null";
}

// What a segment's elevations say of an invert: the double nearest its text
// with six decimals, as QString::number(x, 'f', 6) writes it.
void TestNetworkJson::elevationsToTheMicrometre()
{
    QFETCH(double, value_m);
    QFETCH(QString, text);
    SegmentElevations elevations;
    elevations.upstreamInvert_m = value_m;
    QByteArray bytes;
    {
        QTextStream out(&bytes);
        JsonWriter json(out);
        WriteElevationJson(json, elevations);
    }
    const QByteArray key = "\"upstream_invert_m\":";
    const qsizetype at = bytes.indexOf(key) + key.size();
    const QByteArray mine = bytes.mid(at, bytes.indexOf('}', at) - at);
    QCOMPARE(QString::fromLatin1(mine), text);
    const QByteArray qt =
        QJsonDocument(QJsonArray{QString::number(value_m, 'f', 6).toDouble()}).toJson(QJsonDocument::Compact);
    QCOMPARE(mine, qt.mid(1, qt.size() - 2));
}

QTEST_APPLESS_MAIN(TestNetworkJson)
#include "tst_networkjson.moc"
