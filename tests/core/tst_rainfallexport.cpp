// The texts of the look-up table and the design storm: what a spreadsheet
// or SWMM reads back from them.
#include "frame/pluvixerror.h"
#include "rainfall/rainfallexport.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestRainfallExport final : public QObject
{
    Q_OBJECT

private slots:
    void tableTexts_data();
    void tableTexts();
    void swmmSeriesReadsBack_data();
    void swmmSeriesReadsBack();
    void swmmRefusesPartMinutes();
    void hyetographCsvLines();
    void csvTitles_data();
    void csvTitles();
    void savedWithByteOrderMark();
    void saveFailureReported();
};

namespace {

// P = 2 and 5 by t = 5 and 10; P = 5, t = 10 has no formula.
IntensityTable smallTable()
{
    IntensityTable table;
    table.description = QStringLiteral("某省-甲城 公式一 总公式");
    table.returnPeriods_years = {2, 5};
    table.durations_min = {5, 10};
    table.cells = {{{250.0, {}}, {125.5, {}}},
                   {{300.0, {}}, {std::nullopt, QStringLiteral("没有对应的公式")}}};
    return table;
}

// Three 5-minute steps of 12, 90 and 30 mm/h.
Hyetograph smallStorm(double step_min = 5)
{
    Hyetograph storm;
    storm.returnPeriod_years = 5;
    storm.duration_min = 3 * step_min;
    storm.step_min = step_min;
    storm.peakRatio = 0.4;
    const QList<double> intensities_mmh{12, 90, 30};
    for (int k = 0; k < 3; ++k) {
        HyetographStep step;
        step.start_min = k * step_min;
        step.end_min = (k + 1) * step_min;
        step.intensity_mmh = intensities_mmh[k];
        step.intensity_mmmin = intensities_mmh[k] / 60;
        step.depth_mm = step.intensity_mmmin * step_min;
        step.q_lsha = step.intensity_mmmin * 10000 / 60;
        storm.total_mm += step.depth_mm;
        storm.steps.push_back(step);
    }
    storm.peakStep = 1;
    return storm;
}

struct SeriesLine
{
    QString name;
    QString time;
    double value = 0;
};

// The data lines of a [TIMESERIES] section as SWMM reads them: comments
// after ";" dropped, blank-separated tokens name, time and value when the
// date is left out.
QList<SeriesLine> parseSeries(const QString &text, bool &sectionSeen)
{
    QList<SeriesLine> lines;
    sectionSeen = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char(';'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        if (line == QLatin1String("[TIMESERIES]")) {
            sectionSeen = true;
            continue;
        }
        const QStringList tokens = line.split(QRegularExpression(QStringLiteral("\\s+")));
        if (tokens.size() != 3)
            return {};
        lines.append({tokens[0], tokens[1], tokens[2].toDouble()});
    }
    return lines;
}

} // namespace

void TestRainfallExport::tableTexts_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("tabText");

    QTest::newRow("q") << int(IntensityUnit::LitresPerSecondHectare)
                       << "P\t5\t10\n2\t250.000\t125.500\n5\t300.000\t\n";
    QTest::newRow("mm/min") << int(IntensityUnit::MillimetresPerMinute)
                            << "P\t5\t10\n2\t1.5000\t0.7530\n5\t1.8000\t\n";
    QTest::newRow("mm/h") << int(IntensityUnit::MillimetresPerHour)
                          << "P\t5\t10\n2\t90.000\t45.180\n5\t108.000\t\n";
}

void TestRainfallExport::tableTexts()
{
    QFETCH(int, unit);
    QFETCH(QString, tabText);
    const IntensityTable table = smallTable();
    QCOMPARE(intensityTableTabText(table, IntensityUnit(unit)), tabText);

    // The CSV holds the same cells, comma-separated, after its headers, and
    // says why the empty cell is empty.
    const QStringList csv = intensityTableCsv(table, IntensityUnit(unit)).split(QStringLiteral("\r\n"));
    QCOMPARE(csv.at(0), QStringLiteral("暴雨强度查算表,某省-甲城 公式一 总公式"));
    QCOMPARE(csv.at(1), QStringLiteral("单位,") + intensityUnitText(IntensityUnit(unit)));
    QCOMPARE(csv.at(2), QStringLiteral("重现期P(年)\\降雨历时t(分钟),5,10"));
    const QStringList tabLines = tabText.split(QLatin1Char('\n'));
    QCOMPARE(csv.at(3), QString(tabLines.at(1)).replace(QLatin1Char('\t'), QLatin1Char(',')));
    QCOMPARE(csv.at(4), QString(tabLines.at(2)).replace(QLatin1Char('\t'), QLatin1Char(',')));
    QCOMPARE(csv.at(5), QStringLiteral("空白单元格,没有对应的公式"));
}

void TestRainfallExport::swmmSeriesReadsBack_data()
{
    QTest::addColumn<double>("step_min");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("interval");

    QTest::newRow("5 min") << 5.0 << QStringList{"0:00", "0:05", "0:10", "0:15"} << "0:05";
    QTest::newRow("30 min, past the hour") << 30.0 << QStringList{"0:00", "0:30", "1:00", "1:30"} << "0:30";
    QTest::newRow("10 h steps") << 600.0 << QStringList{"0:00", "10:00", "20:00", "30:00"} << "10:00";
}

void TestRainfallExport::swmmSeriesReadsBack()
{
    QFETCH(double, step_min);
    QFETCH(QStringList, times);
    QFETCH(QString, interval);
    const Hyetograph storm = smallStorm(step_min);
    const QString name = defaultSwmmSeriesName(storm);
    QVERIFY(!name.contains(QLatin1Char(' ')));

    bool sectionSeen = false;
    const QString text = hyetographSwmmTimeSeries(storm, name);
    // The numbers are mm/h only to a model with metric flow units; a CFS
    // model reads them as in/h, and the comment says so.
    QVERIFY(text.contains(QStringLiteral(";Rain gage: format INTENSITY, interval %1, source TIMESERIES; read as mm/h "
                                         "only in a model with metric flow units (LPS, CMS, MLD); with CFS, GPM or "
                                         "MGD SWMM reads the values as in/h\n")
                                  .arg(interval)));
    QVERIFY(!text.contains(QStringLiteral("units MM")));
    const QList<SeriesLine> lines = parseSeries(text, sectionSeen);
    QVERIFY(sectionSeen);
    QCOMPARE(lines.size(), 4);
    const QList<double> values{12, 90, 30, 0};  // mm/h, the rain stops at the end
    for (int k = 0; k < lines.size(); ++k) {
        QCOMPARE(lines[k].name, name);
        QCOMPARE(lines[k].time, times[k]);
        QCOMPARE(lines[k].value, values[k]);
    }
}

void TestRainfallExport::swmmRefusesPartMinutes()
{
    QVERIFY_THROWS_EXCEPTION(PluvixError, hyetographSwmmTimeSeries(smallStorm(0.5), QStringLiteral("S")));
}

void TestRainfallExport::hyetographCsvLines()
{
    const QStringList lines = hyetographCsv(smallStorm(), QStringLiteral("某省-甲城")).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.at(0), QStringLiteral("芝加哥雨型,某省-甲城"));
    QCOMPARE(lines.at(3), QStringLiteral("1,0,5,1.0000,12.000,0.2000,33.333,"));
    QCOMPARE(lines.at(4), QStringLiteral("2,5,10,7.5000,90.000,1.5000,250.000,峰值"));
    QCOMPARE(lines.at(6), QStringLiteral("合计,,,11.0000"));
}

void TestRainfallExport::csvTitles_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("formula");  // of the storm
    QTest::addColumn<QString>("tableTitle");
    QTest::addColumn<QString>("stormTitle");

    QTest::newRow("plain") << "某省-甲城 公式一" << "" << "暴雨强度查算表,某省-甲城 公式一" << "芝加哥雨型,某省-甲城 公式一";
    QTest::newRow("a comma, quoted") << "某省-甲城 P=2,5年" << ""
                                     << "暴雨强度查算表,\"某省-甲城 P=2,5年\"" << "芝加哥雨型,\"某省-甲城 P=2,5年\"";
    QTest::newRow("a quote, doubled") << "某省-\"甲\"城" << "" << "暴雨强度查算表,\"某省-\"\"甲\"\"城\""
                                      << "芝加哥雨型,\"某省-\"\"甲\"\"城\"";
    QTest::newRow("a line break, quoted") << "某省-甲城\n注" << "" << "暴雨强度查算表,\"某省-甲城\n注\""
                                          << "芝加哥雨型,\"某省-甲城\n注\"";
    QTest::newRow("storm formula named") << "某省-甲城 [按P-t自动选择]" << "短历时,t≤5"
                                         << "暴雨强度查算表,某省-甲城 [按P-t自动选择]"
                                         << "芝加哥雨型,某省-甲城 [按P-t自动选择],雨型公式,\"短历时,t≤5\"";
}

// A title holding a separator, a quote or a line break stays one field.
void TestRainfallExport::csvTitles()
{
    QFETCH(QString, description);
    QFETCH(QString, formula);
    QFETCH(QString, tableTitle);
    QFETCH(QString, stormTitle);
    IntensityTable table = smallTable();
    table.description = description;
    QVERIFY(intensityTableCsv(table, IntensityUnit::LitresPerSecondHectare).startsWith(tableTitle + QStringLiteral("\r\n")));
    Hyetograph storm = smallStorm();
    storm.formula = formula;
    QVERIFY(hyetographCsv(storm, description).startsWith(stormTitle + QStringLiteral("\r\n")));
}

void TestRainfallExport::savedWithByteOrderMark()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("表.csv"));
    saveUtf8WithBom(fileName, QStringLiteral("重现期,5\r\n"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("重现期,5\r\n").toUtf8());
}

void TestRainfallExport::saveFailureReported()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(PluvixError,
                             saveUtf8WithBom(dir.filePath(QStringLiteral("missing/表.csv")), QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestRainfallExport)
#include "tst_rainfallexport.moc"
