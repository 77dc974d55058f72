#include "network/detailcalcline.h"

#include "network/detailcalcfile.h"

#include <QPointF>
#include <QTest>

namespace {

// A line of segments told apart by their areas, ha.
DetailCalcLine lineOf(const QList<double> &areas)
{
    DetailCalcLine line;
    for (double area : areas) {
        TDetailCalcData segment;
        segment.D_管段长度_m = 30;
        segment.D_本段汇水面积_ha = area;
        segment.D_管道材质 = QStringLiteral("塑料管");
        line.segments.push_back(segment);
    }
    line.elevations.ground.resize(line.segments.size());
    return line;
}

QList<double> areasOf(const DetailCalcLine &line)
{
    QList<double> areas;
    for (const TDetailCalcData &segment : line.segments)
        areas << segment.D_本段汇水面积_ha;
    return areas;
}

} // namespace

// What a step of the line's history is made of: whether two lines differ,
// which rows, and the rows of a line replaced.
class TestDetailCalcLine final : public QObject
{
    Q_OBJECT

private slots:
    void changedRows_data();
    void changedRows();
    void rowsReplaced_data();
    void rowsReplaced();
    void coordinatesFollowRows_data();
    void coordinatesFollowRows();
    void sameLineSeesEveryInput();
    void manholeDataFollowRows_data();
    void manholeDataFollowRows();
};

void TestDetailCalcLine::changedRows_data()
{
    QTest::addColumn<QList<double>>("before");
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");  // first > last: none

    QTest::newRow("the same") << QList<double>{1, 2, 3} << QList<double>{1, 2, 3} << 1 << 0;
    QTest::newRow("one row") << QList<double>{1, 2, 3} << QList<double>{1, 5, 3} << 2 << 2;
    QTest::newRow("two rows swapped") << QList<double>{1, 2, 3} << QList<double>{1, 3, 2} << 2 << 3;
    QTest::newRow("appended") << QList<double>{1, 2} << QList<double>{1, 2, 3} << 3 << 3;
    QTest::newRow("inserted: the rows below move") << QList<double>{1, 2, 3} << QList<double>{1, 9, 2, 3} << 2 << 4;
    QTest::newRow("last deleted") << QList<double>{1, 2, 3} << QList<double>{1, 2} << 3 << 3;
    QTest::newRow("cleared") << QList<double>{1, 2} << QList<double>{} << 1 << 2;
    QTest::newRow("from nothing") << QList<double>{} << QList<double>{1} << 1 << 1;
}

void TestDetailCalcLine::changedRows()
{
    QFETCH(QList<double>, before);
    QFETCH(QList<double>, after);
    QFETCH(int, first);
    QFETCH(int, last);
    const LineRows rows = ::changedRows(lineOf(before), lineOf(after));
    if (first > last) {
        QVERIFY(rows.empty());
    } else {
        QCOMPARE(rows.first, first);
        QCOMPARE(rows.last, last);
    }
    QCOMPARE(::changedRows(lineOf(after), lineOf(before)).empty(), rows.empty());
}

void TestDetailCalcLine::rowsReplaced_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("rows");
    QTest::addColumn<QList<double>>("areas");

    QTest::newRow("append") << 4 << 0 << QList<double>{8, 9} << QList<double>{1, 2, 3, 8, 9};
    QTest::newRow("replace the second") << 2 << 1 << QList<double>{8, 9} << QList<double>{1, 8, 9, 3};
    QTest::newRow("replace all") << 1 << 3 << QList<double>{8} << QList<double>{8};
    QTest::newRow("insert before the first") << 1 << 0 << QList<double>{8} << QList<double>{8, 1, 2, 3};
    QTest::newRow("delete two") << 2 << 2 << QList<double>{} << QList<double>{1};
    QTest::newRow("count past the end") << 3 << 5 << QList<double>{8} << QList<double>{1, 2, 8};
}

void TestDetailCalcLine::rowsReplaced()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QList<double>, rows);
    QFETCH(QList<double>, areas);
    DetailCalcLine line = lineOf({1, 2, 3});
    // The ground moves with its segment; new rows have the ground given, else none.
    for (std::size_t i = 0; i < 3; ++i)
        line.elevations.ground[i].upstream_m = 10.0 + double(i + 1);
    line.elevations.startInvert_m = 7.5;
    line.computedFrom = QByteArray("key");
    std::vector<SegmentGround> ground(1);
    ground.front().downstream_m = 20;
    const DetailCalcLine replaced = lineWithRowsReplaced(line, first, count, lineOf(rows).segments, ground);
    QCOMPARE(areasOf(replaced), areas);
    QCOMPARE(replaced.elevations.ground.size(), replaced.segments.size());
    for (std::size_t i = 0; i < replaced.segments.size(); ++i) {
        const double area = replaced.segments[i].D_本段汇水面积_ha;
        const SegmentGround &g = replaced.elevations.ground[i];
        if (area < 5) {
            QCOMPARE(g.upstream_m, std::optional<double>(10.0 + area));
        } else {
            QVERIFY(!g.upstream_m);
            QCOMPARE(g.downstream_m.has_value(), area == rows.value(0));
        }
    }
    QCOMPARE(replaced.elevations.startInvert_m, std::optional<double>(7.5));
    QCOMPARE(replaced.computedFrom, std::optional<QByteArray>("key"));
}

void TestDetailCalcLine::coordinatesFollowRows_data()
{
    QTest::addColumn<bool>("named");  // the line's rows name their manholes 1 … 4
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("rows");
    QTest::addColumn<QStringList>("names");  // of manholes 1 … 4 (X = 1 … 4) afterwards; empty: gone

    QTest::newRow("unnamed: insert before the second") << false << 2 << 0 << QList<double>{8}
                                                       << QStringList{"1", "2", "4", "5"};
    QTest::newRow("unnamed: delete the second") << false << 2 << 1 << QList<double>{} << QStringList{"1", "2", "", "3"};
    QTest::newRow("unnamed: delete the first") << false << 1 << 1 << QList<double>{} << QStringList{"", "1", "2", "3"};
    QTest::newRow("unnamed: delete the last") << false << 3 << 1 << QList<double>{} << QStringList{"1", "2", "3", ""};
    QTest::newRow("unnamed: append") << false << 4 << 0 << QList<double>{8, 9} << QStringList{"1", "2", "3", "4"};
    QTest::newRow("named: insert before the second") << true << 2 << 0 << QList<double>{8}
                                                     << QStringList{"1", "2", "3", "4"};
    QTest::newRow("named: delete the first") << true << 1 << 1 << QList<double>{} << QStringList{"1", "2", "3", "4"};
}

// A line without names numbers its manholes by row: an insert or a delete
// renames those below, and their coordinates go with them as each row's
// ground does (every row keeps its downstream manhole's). A named line keeps
// its names, and so every manhole's coordinates.
void TestDetailCalcLine::coordinatesFollowRows()
{
    QFETCH(bool, named);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QList<double>, rows);
    QFETCH(QStringList, names);
    DetailCalcLine line = lineOf({1, 2, 3});
    for (int k = 1; k <= 4; ++k)
        line.coordinates[QString::number(k)] = QPointF(k, 100);
    if (named) {
        for (std::size_t i = 0; i < 3; ++i) {
            line.segments[i].upstreamNode = QString::number(i + 1);
            line.segments[i].downstreamNode = QString::number(i + 2);
        }
    }
    const DetailCalcLine replaced = lineWithRowsReplaced(line, first, count, lineOf(rows).segments);
    std::size_t kept = 0;
    for (int k = 0; k < names.size(); ++k) {
        if (names[k].isEmpty())
            continue;
        ++kept;
        QVERIFY2(replaced.coordinates.count(names[k]), qPrintable(names[k]));
        QCOMPARE(replaced.coordinates.at(names[k]).x(), double(k + 1));
    }
    QCOMPARE(replaced.coordinates.size(), kept);
}

void TestDetailCalcLine::sameLineSeesEveryInput()
{
    const DetailCalcLine line = lineOf({1, 2});
    QVERIFY(sameLine(line, line));
    DetailCalcLine other = line;
    other.elevations.ground[1].downstream_m = 12;
    QVERIFY(!sameLine(line, other));
    other = line;
    other.elevations.startDepth_m = 1.2;
    QVERIFY(!sameLine(line, other));
    other = line;
    other.elevations.connection = PipeConnection::InvertMatching;
    QVERIFY(!sameLine(line, other));
    other = line;
    other.computedFrom = QByteArray("key");
    QVERIFY(!sameLine(line, other));
    other = line;
    other.segments[0].D_设计流量_ls = 40;
    QVERIFY(!sameLine(line, other));
    // What the data file keeps beside the rows counts as well.
    other = line;
    other.design.returnPeriod.areaType = UrbanAreaType::Central;
    QVERIFY(!sameLine(line, other));
    QVERIFY(lineContentKey(line) != lineContentKey(other));
    other = line;
    other.segments[1].runoffMix = RunoffMix{{SurfaceRunoffKinds().back().name, 0.2, 0.15}};
    QVERIFY(lineContentKey(line) != lineContentKey(other));
    other = line;
    other.coordinates[QStringLiteral("2")] = QPointF(10, 20);
    QVERIFY(lineContentKey(line) != lineContentKey(other));
    other = line;
    other.segments[0].upstreamNode = QStringLiteral("Y1");
    QVERIFY(lineContentKey(line) != lineContentKey(other));
}

void TestDetailCalcLine::manholeDataFollowRows_data()
{
    QTest::addColumn<QString>("edit");       // "insert N", "delete N" or "swap N" (row N and the one below)
    QTest::addColumn<QStringList>("names");  // of manholes 1 … 4 afterwards; empty: gone

    QTest::newRow("insert before the first") << "insert 1" << QStringList{"1", "3", "4", "5"};
    QTest::newRow("insert before the second") << "insert 2" << QStringList{"1", "2", "4", "5"};
    QTest::newRow("append") << "insert 4" << QStringList{"1", "2", "3", "4"};
    QTest::newRow("delete the first") << "delete 1" << QStringList{"", "1", "2", "3"};
    QTest::newRow("delete the second") << "delete 2" << QStringList{"1", "2", "", "3"};
    QTest::newRow("delete the last") << "delete 3" << QStringList{"1", "2", "3", ""};
    QTest::newRow("the first moved down") << "swap 1" << QStringList{"1", "3", "2", "4"};
    QTest::newRow("the last moved up") << "swap 2" << QStringList{"1", "2", "4", "3"};
}

// A line without names numbers its manholes by row: every datum it keeps by
// manhole name (coordinates, grounds and starts by manhole) follows an
// insert, a delete or a move as the rows' own ground does, read from a data
// file and written to one again.
void TestDetailCalcLine::manholeDataFollowRows()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, names);
    DetailCalcHeader header;
    header.repeatYear = QStringLiteral("3");
    header.t1 = QStringLiteral("10");
    header.defaultSlope = QStringLiteral("2");
    header.material = QStringLiteral("塑料管");
    // Manhole k's data carry k: X = k, ground 10 + k, start invert 5 + k.
    for (int k = 1; k <= 4; ++k) {
        const QString name = QString::number(k);
        header.coordinates[name] = QPointF(k, 100);
        header.elevations.manholeGround.push_back(ManholeGround{name, 10.0 + k});
        header.elevations.headStarts.push_back(HeadStart{name, 5.0 + k, std::nullopt});
    }
    SegmentList rows = lineOf({1, 2, 3, 8}).segments;
    for (TDetailCalcData &segment : rows) {
        segment.D_重现期_y = 3;
        segment.D_径流系数 = 0.6;
    }
    const TDetailCalcData added = rows.back();
    rows.pop_back();
    const DetailCalcFile read = ParseDetailCalcBytes(DetailCalcFileBytes(header, rows));
    DetailCalcLine line;
    line.segments = read.segments;
    line.elevations = read.header.elevations;
    line.coordinates = read.header.coordinates;

    const int row = edit.section(u' ', 1, 1).toInt();
    if (edit.startsWith(u"insert"))
        line = lineWithRowsReplaced(line, row, 0, {added});
    else if (edit.startsWith(u"delete"))
        line = lineWithRowsReplaced(line, row, 1, {});
    else
        line = lineWithRowsSwapped(line, row);
    header.elevations = line.elevations;
    header.coordinates = line.coordinates;
    const DetailCalcFile written = ParseDetailCalcBytes(DetailCalcFileBytes(header, line.segments));
    QVERIFY(rowsUnnamed(written.segments));

    // Each datum now at the name of its manhole, or gone with it.
    std::map<QString, int> coordinateOf;
    for (const auto &[name, point] : written.header.coordinates)
        coordinateOf[name] = int(point.x());
    std::map<QString, int> groundOf;
    for (const ManholeGround &ground : written.header.elevations.manholeGround)
        groundOf[ground.manhole] = int(std::lround(ground.ground_m - 10));
    std::map<QString, int> startOf;
    for (const HeadStart &start : written.header.elevations.headStarts)
        startOf[start.manhole] = int(std::lround(*start.invert_m - 5));
    std::map<QString, int> expected;
    for (int k = 1; k <= 4; ++k) {
        if (!names[k - 1].isEmpty())
            expected[names[k - 1]] = k;
    }
    QCOMPARE(coordinateOf, expected);
    QCOMPARE(groundOf, expected);
    QCOMPARE(startOf, expected);
}

QTEST_MAIN(TestDetailCalcLine)
#include "tst_detailcalcline.moc"
