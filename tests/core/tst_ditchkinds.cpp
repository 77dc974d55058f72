#include "hydraulics/ditchkinds.h"

#include <QTest>

class TestDitchKinds final : public QObject
{
    Q_OBJECT

private slots:
    void predicates_data();
    void predicates();
    void setDitchKinds_data();
    void setDitchKinds();
};

void TestDitchKinds::predicates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ditch");
    QTest::addColumn<bool>("rectangular");
    QTest::addColumn<bool>("trapezoid");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("index");

    QTest::newRow("open rectangle") << QStringLiteral("矩形明沟") << true << true << false << true << 1;
    QTest::newRow("open trapezoid") << QStringLiteral("梯形明沟") << true << false << true << true << 2;
    QTest::newRow("closed rectangle") << QStringLiteral("矩形暗沟") << true << true << false << false << 3;
    QTest::newRow("closed trapezoid") << QStringLiteral("梯形暗沟") << true << false << true << false << 4;
    QTest::newRow("segment cell with roughness")
        << QStringLiteral("矩形明沟 0.013") << true << true << false << true << 0;
    QTest::newRow("kind inside a longer text")
        << QStringLiteral("土质梯形暗沟") << true << false << true << false << 0;
    QTest::newRow("pipe material") << QStringLiteral("钢管") << false << false << false << false << 0;
    QTest::newRow("half a kind") << QStringLiteral("明沟") << false << false << false << false << 0;
    QTest::newRow("shape words without a kind")
        << QStringLiteral("矩形 明沟") << false << false << false << false << 0;
    QTest::newRow("empty") << QString() << false << false << false << false << 0;
}

void TestDitchKinds::predicates()
{
    QFETCH(QString, text);
    QTEST(IsDitchKind(text), "ditch");
    QTEST(IsRectangularDitch(text), "rectangular");
    QTEST(IsTrapezoidDitch(text), "trapezoid");
    QTEST(IsOpenDitch(text), "open");
    QTEST(ditchKindIndex(text), "index");
}

void TestDitchKinds::setDitchKinds_data()
{
    const QStringList kinds = DitchKinds();
    const QStringList pipes{QStringLiteral("PE管"), QStringLiteral("钢管")};

    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("append to an empty list") << QStringList() << false << 1 << kinds;
    QTest::newRow("append to pipes") << pipes << false << 1 << pipes + kinds;
    QTest::newRow("append twice appends once") << pipes << false << 2 << pipes + kinds;
    QTest::newRow("remove") << pipes + kinds << true << 1 << pipes;
    QTest::newRow("remove twice removes once") << pipes + kinds << true << 2 << pipes;
    QTest::newRow("remove without kinds at the end") << pipes << true << 1 << pipes;
    QTest::newRow("remove when the last kind is elsewhere")
        << QStringList{QStringLiteral("梯形暗沟"), QStringLiteral("钢管")} << true << 1
        << QStringList{QStringLiteral("梯形暗沟"), QStringLiteral("钢管")};
    QTest::newRow("remove from an empty list") << QStringList() << true << 1 << QStringList();
    QTest::newRow("remove from a short list ending with the last kind")
        << QStringList{QStringLiteral("钢管"), QStringLiteral("梯形暗沟")} << true << 1 << QStringList();
}

void TestDitchKinds::setDitchKinds()
{
    QFETCH(QStringList, list);
    QFETCH(bool, remove);
    QFETCH(int, calls);
    for (int i = 0; i < calls; ++i)
        SetDitchKinds(list, remove);
    QTEST(list, "expected");
}

QTEST_APPLESS_MAIN(TestDitchKinds)
#include "tst_ditchkinds.moc"
