#include "drawing/drawingwindow.h"
#include "frame/gbkcodec.h"
#include "frame/tformstormcalc.h"
#include "hydraulics/numberformat.h"
#include "network/detailcalcpanel.h"
#include "network/tformadddetaildata.h"
#include "network/returnperiodsettingbox.h"
#include "network/tformcalcsheetinfo.h"
#include "drawing/pictureview.h"
#include "network/segmentgrid.h"
#include "network/segmenttablemodel.h"
#include "swmm/tformswmmcheck.h"

#include "mainwindowfixture.h"
#include "swmmtestengine.h"
#include "zippart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>

// The detailed calculation inside the main window: the panel computes with the
// window's place, formula and inputs, and a loaded file sets them.
class TestMainDetailCalc final : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadSetsTheWindowAndComputes();
    void saveTakesTheWindowsInputs();
    void formulaLineRoundTrip_data();
    void formulaLineRoundTrip();
    void cityMatchedWithoutTheProvince();
    void placeOfTheFileApplied_data();
    void placeOfTheFileApplied();
    void elevationLinesKeptOnSaving();
    void swmmCheckInTheSpreadsheet_data();
    void swmmCheckInTheSpreadsheet();
    void windowInputsMakeTheLineOutOfDate_data();
    void windowInputsMakeTheLineOutOfDate();
    void closingAsksToSave_data();
    void closingAsksToSave();
    void sheetSignaturesFromTheSettings();
    void sheetPlaceWithSearchTextLeft();
    void editMenuUndoesTheLine();
    void treeEnteredAsDrawn();
    void refusedTopologyComputesNothing();
    void additionalFlowsCarriedDown();
    void editMenuCopiesAndPastes();
    void repeatYearHintWhileTheLineIsShown();
    void openDrawingsFollowTheLineAndTheCheck();
    void firstRowBelowItsBranchShowsItsTransferredArea();
    void savedFileReadsBackToTheSameBytes_data();
    void savedFileReadsBackToTheSameBytes();
    void saveRefusesAHeaderNoLoadReads_data();
    void saveRefusesAHeaderNoLoadReads();

private:
    std::unique_ptr<TFormStormCalc> startWindow() const;
    QString writeDataFile(const QString &name, const QString &province, const QString &city,
                          const QString &formulaLine) const;
    DetailCalcPanel *detailedType(TFormStormCalc &window) const;
    // Segments through the dialog, each "up-down" with its upstream ground
    // ("" for none) after a blank: "A1-A2 20.6".
    void enterSegments(DetailCalcPanel &panel, const QStringList &rows) const;
};

void TestMainDetailCalc::initTestCase()
{
    setUpFolders();
}

QString TestMainDetailCalc::writeDataFile(const QString &name, const QString &province, const QString &city,
                                          const QString &formulaLine) const
{
    return writeOneSegmentFile(name, province, city, QStringLiteral("3"), formulaLine);
}

std::unique_ptr<TFormStormCalc> TestMainDetailCalc::startWindow() const
{
    return startMainWindow();
}

DetailCalcPanel *TestMainDetailCalc::detailedType(TFormStormCalc &window) const
{
    QTest::mouseClick(window.findChild<QRadioButton *>(QStringLiteral("RadioButton4")), Qt::LeftButton);
    DetailCalcPanel *panel = window.detailCalcPanel();
    panel->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
    panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return true; };
    // Saved or exported as the line stands; the window goes without saving.
    panel->choose = [](QMessageBox::Icon, const QString &, const QString &, const QStringList &) { return 1; };
    return panel;
}

void TestMainDetailCalc::loadSetsTheWindowAndComputes()
{
    const QStringList lines{"室外详细计算文件，版本号1.20，",
                            "省=河北",
                            "市=石家庄",
                            "重现期=2",
                            "地面集水时间t1=12",
                            "默认管道材质=HDPE双壁波纹管",
                            "按内径计算=0",
                            "默认坡度=2.5",
                            "管段数=2",
                            "1=40|0.5|0|3|0|0|0|0.6|0|0|0|0|HDPE双壁波纹管|0|0|0|0|DN|400|392|0|0|0|0",
                            "2=60|0.8|0|3|0|0|0|0.6|0|0|0|0|矩形明沟|0.013|0.6|0.4|0||0|0|3|0|0|0"};
    const QString fileName = m_files.filePath(QStringLiteral("load.txt"));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encodeGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).bytes);
    file.close();

    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->isVisible());
    QVERIFY(panel->loadFrom(fileName));

    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbb_Province"))->currentText(), QStringLiteral("河北"));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbb_City"))->currentText(), QStringLiteral("石家庄"));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear"))->text(), QStringLiteral("2.00"));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("EditStormTime"))->text(), QStringLiteral("12.00"));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("EditHengGuanPoDu"))->text(), QStringLiteral("2.500"));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"))->currentText(),
             QStringLiteral("HDPE双壁波纹管"));
    QVERIFY(!window->findChild<QCheckBox *>(QStringLiteral("chk_CalcByInner"))->isChecked());

    // Recalculated with the file's sizes, t1 and slope, by nominal diameter.
    const SegmentList &segments = panel->segments();
    QCOMPARE(segments.size(), std::size_t(2));
    QCOMPARE(segments[0].D_汇流时间_min, 12.0);
    QCOMPARE(segments[0].D_坡度千分之, 2.5);
    QCOMPARE(segments[0].D_管径mm, 400.0);
    QCOMPARE(segments[0].D_内径mm, 400.0);
    QVERIFY(segments[0].D_暴雨强度_lsha > 0);
    QCOMPARE(segments[1].D_沟深度_m, 0.4);
    QVERIFY(segments[1].D_排水能力_ls > 0);
    QCOMPARE(panel->totalAreaEdit()->text(), QStringLiteral("1.3000"));
    QCOMPARE(panel->model()->cell(1, ColInner), QStringLiteral("400"));
}

void TestMainDetailCalc::saveTakesTheWindowsInputs()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    panel->AddSegment();
    panel->segmentDialog()->confirm();
    panel->segmentDialog()->close();
    panel->computeNetwork(false);
    QVERIFY(panel->segments().at(0).D_管径mm > 0);
    const QString fileName = m_files.filePath(QStringLiteral("saved.txt"));
    QVERIFY(panel->saveTo(fileName));
    const DetailCalcFile file = ReadDetailCalcFile(fileName);
    QCOMPARE(file.header.province, window->findChild<QComboBox *>(QStringLiteral("cbb_Province"))->currentText());
    QCOMPARE(file.header.material, window->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"))->currentText());
    QCOMPARE(file.segments.size(), std::size_t(1));
    QCOMPARE(file.segments[0].D_管径mm, panel->segments().at(0).D_管径mm);
}

void TestMainDetailCalc::formulaLineRoundTrip_data()
{
    QTest::addColumn<QString>("formulaId");  // in the file
    QTest::addColumn<QString>("usedId");     // the formula selected, and saved again
    QTest::addColumn<QString>("note");       // after the success message

    QTest::newRow("a user formula") << "50001" << "50001" << "";
    QTest::newRow("a shipped formula, not the first") << "2003" << "2003" << "";
    QTest::newRow("a formula that no longer exists")
        << "999999" << "2001" << "文件中的公式（编号999999）在天津-天津已不存在，现在使用：";
}

// The formula a network was computed with comes back with the file: the
// window selects it when the city still has it, else says which it uses.
void TestMainDetailCalc::formulaLineRoundTrip()
{
    QFETCH(QString, formulaId);
    QFETCH(QString, usedId);
    QFETCH(QString, note);

    const QString fileName = writeDataFile(QStringLiteral("formula.txt"), QStringLiteral("天津"), QStringLiteral("天津"),
                                           QStringLiteral("公式编号=") + formulaId);
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QStringList messages;
    panel->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &text) { messages << text; };
    QVERIFY(panel->loadFrom(fileName));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbb_City"))->currentText(), QStringLiteral("天津"));
    QCOMPARE(messages.size(), 1);
    if (note.isEmpty()) {
        QCOMPARE(messages.first(), QStringLiteral("计算数据载入成功！"));
    } else {
        QVERIFY2(messages.first().startsWith(QStringLiteral("计算数据载入成功！\n") + note), qPrintable(messages.first()));
        QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("ComboBoxFormulaInCity"))->currentIndex(), 0);
    }
    if (usedId == u"50001")
        QVERIFY(qAbs(panel->segments().at(0).D_暴雨强度_lsha - 1000 / std::sqrt(12.0)) < 1e-9);

    const QString saved = m_files.filePath(QStringLiteral("formula-saved.txt"));
    QVERIFY(panel->saveTo(saved));
    QCOMPARE(ReadDetailCalcFile(saved).header.formulaId, usedId);
}

// The city of a file is looked for in the city list shown even when the
// file's province is not one of the list.
void TestMainDetailCalc::cityMatchedWithoutTheProvince()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->loadFrom(writeDataFile(QStringLiteral("dalian.txt"), QStringLiteral("辽宁"), QStringLiteral("大连"),
                                          QString())));
    auto *cities = window->findChild<QComboBox *>(QStringLiteral("cbb_City"));
    QCOMPARE(cities->currentText(), QStringLiteral("大连"));
    QVERIFY(panel->loadFrom(writeDataFile(QStringLiteral("shenyang.txt"), QStringLiteral("某省"), QStringLiteral("沈阳"),
                                          QString())));
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbb_Province"))->currentText(), QStringLiteral("辽宁"));
    QCOMPARE(cities->currentText(), QStringLiteral("沈阳"));
}


void TestMainDetailCalc::placeOfTheFileApplied_data()
{
    QTest::addColumn<QString>("typed");     // left in the province box before loading
    QTest::addColumn<QString>("province");  // in the file
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("shownProvince");
    QTest::addColumn<QString>("shownCity");
    QTest::addColumn<QString>("note");  // after the success message

    QTest::newRow("another province") << "" << "河北" << "石家庄" << "河北" << "石家庄" << "";
    QTest::newRow("search text left in the province box") << "c" << "河北" << "石家庄" << "河北" << "石家庄" << "";
    QTest::newRow("a city the province lacks")
        << "" << "河北" << "某市" << "广东" << "深圳东部(分重现期)"
        << "文件中的地点“河北-某市”在公式库中没有，现在使用：广东-深圳东部(分重现期)";
    QTest::newRow("a province and city the database lacks")
        << "c" << "某省" << "某市" << "广东" << "深圳东部(分重现期)"
        << "文件中的地点“某省-某市”在公式库中没有，现在使用：广东-深圳东部(分重现期)";
}

// A loaded file's province and city are selected whatever the boxes hold
// (search text included); a place the database lacks leaves the one in use,
// and the success message says so.
void TestMainDetailCalc::placeOfTheFileApplied()
{
    QFETCH(QString, typed);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, shownProvince);
    QFETCH(QString, shownCity);
    QFETCH(QString, note);

    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    auto *provinces = window->findChild<QComboBox *>(QStringLiteral("cbb_Province"));
    auto *cities = window->findChild<QComboBox *>(QStringLiteral("cbb_City"));
    const auto choose = [](QComboBox *box, const QString &name) {
        const int index = box->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    choose(provinces, QStringLiteral("广东"));
    choose(cities, QStringLiteral("深圳东部(分重现期)"));
    if (!typed.isEmpty()) {
        provinces->lineEdit()->setFocus();
        QTest::keyClicks(provinces->lineEdit(), typed);
        QTest::keyClick(provinces->lineEdit(), Qt::Key_Escape);
        QCOMPARE(provinces->findText(QStringLiteral("河北")), -1);  // the list is filtered
    }
    QStringList messages;
    panel->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &text) { messages << text; };
    QVERIFY(panel->loadFrom(writeDataFile(QStringLiteral("place.txt"), province, city, QString())));
    QCOMPARE(provinces->currentText(), shownProvince);
    QCOMPARE(cities->currentText(), shownCity);
    QCOMPARE(messages.size(), 1);
    const QString loaded = QStringLiteral("计算数据载入成功！");
    QCOMPARE(messages.first(), note.isEmpty() ? loaded : loaded + QStringLiteral("\n") + note);
    // The line is computed with the place shown, and saved with it.
    const QString saved = m_files.filePath(QStringLiteral("place-saved.txt"));
    QVERIFY(panel->saveTo(saved));
    QCOMPARE(ReadDetailCalcFile(saved).header.province, shownProvince);
    QCOMPARE(ReadDetailCalcFile(saved).header.city, shownCity);
}

// The elevation lines of a file (written by pluvix-cli; the window has no
// fields for them yet) survive loading and saving in the window.
void TestMainDetailCalc::elevationLinesKeptOnSaving()
{
    const QString fileName = writeDataFile(QStringLiteral("elevations.txt"), QStringLiteral("天津"), QStringLiteral("天津"),
                                           QStringLiteral("起点管内底标高=48.5\r\n管道连接方式=管底平接\r\n"
                                                          "设计地面标高1=50.2|50.1"));
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    panel->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
    QVERIFY(panel->loadFrom(fileName));

    const QString saved = m_files.filePath(QStringLiteral("elevations-saved.txt"));
    QVERIFY(panel->saveTo(saved));
    const LineElevationInputs read = ReadDetailCalcFile(saved).header.elevations;
    QCOMPARE(read.startInvert_m, std::optional<double>(48.5));
    QVERIFY(read.connection == PipeConnection::InvertMatching);
    QCOMPARE(read.ground.size(), std::size_t(1));
    QCOMPARE(read.ground.at(0).upstream_m, std::optional<double>(50.2));
    QCOMPARE(read.ground.at(0).downstream_m, std::optional<double>(50.1));
}

void TestMainDetailCalc::swmmCheckInTheSpreadsheet_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QString>("waterloggingP");  // the 内涝 storm's P; empty: the design storm alone

    QTest::newRow("line unchanged") << "" << true << "";
    QTest::newRow("both storms, line unchanged") << "" << true << "20";
    QTest::newRow("recomputed to the same line") << "recompute" << true << "";
    QTest::newRow("another line loaded") << "load" << false << "20";
    QTest::newRow("same line loaded again") << "reload" << true << "";
}

// After a check in the SWMM window the detailed calculation's spreadsheet
// holds the sheet "SWMM校核" with the window's figures, as long as the line
// still gives the model that was run; so does the drawings' profile, with
// the maximum water level of every manhole under each storm of the check.
void TestMainDetailCalc::swmmCheckInTheSpreadsheet()
{
    QFETCH(QString, change);
    QFETCH(bool, sheet);
    QFETCH(QString, waterloggingP);
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    const QString folder = m_configDir.filePath(QStringLiteral("raincove/Pluvix"));
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/options.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\xEF\xBB\xBF[OPTIONS]\r\nSWMM引擎=" + engine.toUtf8() + "\r\n");
    ini.close();

    const QString fileName = writeDataFile(QStringLiteral("swmm.txt"), QStringLiteral("天津"), QStringLiteral("天津"), {});
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->loadFrom(fileName));

    // A message box the window should not show ends the wait instead of the test.
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    watchdog.start(2000);
    QAction *check = window->findChild<QAction *>(QStringLiteral("mni_SwmmCheck"));
    QVERIFY(check && check->isVisible());
    check->trigger();
    auto *checkWindow = window->findChild<TFormSwmmCheck *>();
    QVERIFY(checkWindow);
    QStringList messages;
    checkWindow->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &text) {
        messages << text;
    };
    // Opening the window runs nothing: the engine starts on 校核.
    QVERIFY(!checkWindow->isRunning());
    QCOMPARE(checkWindow->table()->rowCount(), 0);
    checkWindow->stormEdit(QStringLiteral("edt_SwmmWaterloggingP"))->setText(waterloggingP);
    checkWindow->findChild<QPushButton *>(QStringLiteral("btn_SwmmRun"))->click();
    QVERIFY(QTest::qWaitFor([&] { return !checkWindow->isRunning(); }, 60000));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    QCOMPARE(checkWindow->table()->rowCount(), 1);
    const QString peakFlow = checkWindow->table()->item(0, 2)->text();
    QVERIFY(checkWindow->lastRun());
    const SwmmCheckRun run = *checkWindow->lastRun();
    QCOMPARE(bool(run.waterlogging), !waterloggingP.isEmpty());
    checkWindow->close();

    if (change == QStringLiteral("recompute")) {
        panel->computeNetwork(true);
    } else if (change == QStringLiteral("reload")) {
        QVERIFY(panel->loadFrom(fileName));
    } else if (change == QStringLiteral("load")) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray longer = file.readAll().replace("\r\n1=40|", "\r\n1=60|");
        file.close();
        const QString other = m_files.filePath(QStringLiteral("swmm-longer.txt"));
        QFile write(other);
        QVERIFY(write.open(QIODevice::WriteOnly));
        write.write(longer);
        write.close();
        QVERIFY(panel->loadFrom(other));
    }

    const QString book = m_files.filePath(QStringLiteral("swmm %1.xlsx").arg(QString::fromUtf8(QTest::currentDataTag())));
    QVERIFY(panel->exportTo(book));
    QVERIFY(zipPart(book, "xl/worksheets/sheet1.xml"));
    const std::optional<QByteArray> checkSheet = zipPart(book, "xl/worksheets/sheet3.xml");
    QCOMPARE(bool(checkSheet), sheet);
    QCOMPARE(zipPart(book, "xl/workbook.xml").value_or(QByteArray()).contains("SWMM校核"), sheet);
    if (sheet)
        QVERIFY2(checkSheet->contains("<c r=\"C4\" s=\"9\"><v>" + peakFlow.toUtf8() + "</v></c>"),
                 qPrintable(QString::fromUtf8(*checkSheet)));

    panel->openDrawings();
    auto *drawings = panel->findChild<DrawingWindow *>();
    QVERIFY(drawings);
    const std::vector<DrawingWaterLevels> &levels = drawings->network().waterLevels;
    std::vector<const SwmmCheckResult *> storms;
    if (sheet)
        storms.push_back(&run.result);
    if (sheet && run.waterlogging)
        storms.push_back(&run.waterlogging->result);
    QCOMPARE(levels.size(), storms.size());
    const QStringList labels{QStringLiteral("P=%1年").arg(run.model.storm.returnPeriod_years),
                             QStringLiteral("P=") + waterloggingP + QStringLiteral("年")};
    for (std::size_t s = 0; s < storms.size(); ++s) {
        QCOMPARE(levels[s].label, labels[int(s)]);
        // The line's manholes 1 and 2 are the model's upstream junction and outfall.
        QCOMPARE(levels[s].level_m.size(), std::size_t(2));
        QCOMPARE(levels[s].level_m.at(QStringLiteral("1")), storms[s]->nodeMaxHeads_m.at(run.model.segments[0].upstreamNode));
        QCOMPARE(levels[s].level_m.at(QStringLiteral("2")), storms[s]->nodeMaxHeads_m.at(run.model.outfall));
    }
    if (storms.size() == 2)
        QVERIFY(levels[1].level_m.at(QStringLiteral("1")) >= levels[0].level_m.at(QStringLiteral("1")));
    drawings->close();
}

void TestMainDetailCalc::windowInputsMakeTheLineOutOfDate_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("t1") << "EditStormTime";
    QTest::newRow("default slope") << "EditHengGuanPoDu";
    QTest::newRow("default P") << "EditRepeatYear";
    QTest::newRow("formula") << "ComboBoxFormulaInCity";
    QTest::newRow("default material") << "cbb_Pipe";
    QTest::newRow("diameter option") << "chk_CalcByInner";
}

// The window's own controls that reach the computation mark a computed line
// out of date as soon as they change.
void TestMainDetailCalc::windowInputsMakeTheLineOutOfDate()
{
    QFETCH(QString, control);
    const QString fileName = writeDataFile(QStringLiteral("stale.txt"), QStringLiteral("天津"), QStringLiteral("天津"),
                                           QStringLiteral("公式编号=2001"));
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->loadFrom(fileName));
    QCOMPARE(panel->resultState(), LineResultState::Current);
    if (auto *edit = window->findChild<QLineEdit *>(control)) {
        edit->setText(edit->text() + QStringLiteral("5"));
    } else if (auto *box = window->findChild<QComboBox *>(control)) {
        QVERIFY(box->count() > 1);
        box->setCurrentIndex((box->currentIndex() + 1) % box->count());
    } else {
        auto *check = window->findChild<QCheckBox *>(control);
        QVERIFY(check);
        check->click();
    }
    QCOMPARE(panel->resultState(), LineResultState::OutOfDate);
    QVERIFY(panel->resultStateLabel()->isVisible());
}

void TestMainDetailCalc::closingAsksToSave_data()
{
    QTest::addColumn<int>("choice");  // 保存, 不保存, 取消
    QTest::addColumn<bool>("closed");
    QTest::newRow("不保存") << 1 << true;
    QTest::newRow("取消") << 2 << false;
}

// 退出, Alt+F4 and the close button end in the window's close: with unsaved
// segments it asks first, and 取消 keeps the program running.
void TestMainDetailCalc::closingAsksToSave()
{
    QFETCH(int, choice);
    QFETCH(bool, closed);
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    panel->AddSegment();
    panel->segmentDialog()->confirm();
    panel->segmentDialog()->close();
    QStringList questions;
    panel->choose = [&](QMessageBox::Icon, const QString &, const QString &text, const QStringList &) {
        questions << text;
        return choice;
    };
    window->findChild<QAction *>(QStringLiteral("Menu_Exit"))->trigger();
    QCOMPARE(questions, QStringList{QStringLiteral("是否保存室外详算数据？")});
    QCOMPARE(window->isVisible(), !closed);
}

// 计算书信息 is set once: the sheet's header carries it, with what the
// window knows of the line, and the settings keep it for the next start.
void TestMainDetailCalc::sheetSignaturesFromTheSettings()
{
    const QString fileName = writeDataFile(QStringLiteral("signed.txt"), QStringLiteral("天津"), QStringLiteral("天津"),
                                           QStringLiteral("公式编号=2001"));
    const QString book = m_files.filePath(QStringLiteral("signed.xlsx"));
    {
        const auto window = startWindow();
        DetailCalcPanel *panel = detailedType(*window);
        QVERIFY(panel->loadFrom(fileName));
        bool filled = false;
        QTimer::singleShot(0, [&filled] {
            auto *dialog = qobject_cast<TFormCalcSheetInfo *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->field(QStringLiteral("edt_ProjectName"))->setText(QStringLiteral("东区雨水管网"));
            dialog->field(QStringLiteral("edt_Organisation"))->setText(QStringLiteral(" 某市设计院 "));
            dialog->field(QStringLiteral("edt_CalculatedBy"))->setText(QStringLiteral("张工"));
            filled = true;
            dialog->accept();
        });
        window->findChild<QAction *>(QStringLiteral("mni_CalcSheetInfo"))->trigger();
        QVERIFY(filled);
        QVERIFY(panel->exportTo(book));
    }
    const QByteArray strings = zipPart(book, "xl/sharedStrings.xml").value_or(QByteArray());
    for (const char *shown : {"东区雨水管网", "某市设计院</t>", "张工", "t1=12.00", "管道连接方式: 管顶平接",
                              "圆管最大直径(毫米): 400"})
        QVERIFY2(strings.contains(shown), shown);
    QVERIFY(!strings.contains("股份有限公司"));
    QVERIFY(zipPart(book, "xl/workbook.xml").value_or(QByteArray()).contains("<sheet name=\"水力计算\""));
    QFile ini(m_configDir.filePath(QStringLiteral("raincove/Pluvix/options.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    QVERIFY(saved.contains("编制单位=某市设计院\r\n"));
    // Only the keys the window changed are written: 复核 was left empty.
    QVERIFY(!saved.contains("复核人=") || saved.contains("复核人=\r\n"));
}

// Search text left in the place boxes filters them, and no name is
// selected there: the sheet still names the place the line is computed for.
void TestMainDetailCalc::sheetPlaceWithSearchTextLeft()
{
    const QString book = m_files.filePath(QStringLiteral("searched.xlsx"));
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->loadFrom(writeDataFile(QStringLiteral("searched.txt"), QStringLiteral("河北"), QStringLiteral("石家庄"),
                                          QString())));
    for (const char *name : {"cbb_Province", "cbb_City"}) {
        auto *box = window->findChild<QComboBox *>(QString::fromLatin1(name));
        box->lineEdit()->setFocus();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("c"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
        QCOMPARE(box->currentIndex(), -1);
    }
    QVERIFY(panel->exportTo(book));
    const QByteArray strings = zipPart(book, "xl/sharedStrings.xml").value_or(QByteArray());
    QVERIFY2(strings.contains("河北") && strings.contains("石家庄"), strings.left(2000).constData());
}

// 编辑 begins with the line's 撤销 and 重做, named by the step; they work
// while the line is shown and leave the window's own edits their Ctrl+Z.
void TestMainDetailCalc::editMenuUndoesTheLine()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    auto *edit = window->findChild<QMenu *>(QStringLiteral("menu_Edit"));
    QVERIFY(edit);
    QCOMPARE(edit->actions().value(0), panel->undoAction());
    QCOMPARE(edit->actions().value(1), panel->redoAction());
    QVERIFY(edit->actions().value(2)->isSeparator());
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销"));
    QVERIFY(!panel->undoAction()->isEnabled());
    panel->AddSegment();
    panel->segmentDialog()->confirm();
    panel->segmentDialog()->close();
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 添加管段1-2"));

    // Another calculation type: the line's steps are not offered.
    QTest::mouseClick(window->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), Qt::LeftButton);
    QVERIFY(!panel->undoAction()->isEnabled());
    detailedType(*window);
    QVERIFY(panel->undoAction()->isEnabled());

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *t1 = window->findChild<QLineEdit *>(QStringLiteral("EditStormTime"));
    const QString typed = t1->text();
    t1->setFocus();
    QTest::keyClicks(t1, QStringLiteral("5"));
    QTest::keyClick(t1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(t1->text(), typed);
    QCOMPARE(panel->segments().size(), std::size_t(1));

    panel->grid()->setFocus();
    QTest::keyClick(panel->grid(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(panel->segments().empty());
    QCOMPARE(panel->redoAction()->text(), QStringLiteral("重做 添加管段1-2"));
    edit->actions().value(1)->trigger();
    QCOMPARE(panel->segments().size(), std::size_t(1));
}

void TestMainDetailCalc::enterSegments(DetailCalcPanel &panel, const QStringList &rows) const
{
    panel.AddSegment();
    TFormAddDetailData *dialog = panel.segmentDialog();
    QVERIFY(dialog);
    for (const QString &row : rows) {
        const QString names = row.section(u' ', 0, 0);
        dialog->field(QStringLiteral("edt_UpstreamNode"))->setText(names.section(u'-', 0, 0));
        dialog->field(QStringLiteral("edt_DownstreamNode"))->setText(names.section(u'-', 1, 1));
        dialog->field(QStringLiteral("edt_PipeLength"))->setText(QStringLiteral("50"));
        dialog->field(QStringLiteral("edt_GroundUp"))->setText(row.section(u' ', 1, 1));
        dialog->field(QStringLiteral("edt_GroundDown"))->clear();
        const std::size_t before = panel.segments().size();
        dialog->confirm();
        QVERIFY2(panel.segments().size() == before + 1, qPrintable(row));
    }
    dialog->close();
}

// A 9-segment trunk with two 3-segment branches, entered as drawn: branch A
// before the trunk rows, branch B after them. The computation follows the
// flow, the junctions take the areas, the longer confluence time and the
// pipes' crowns, and the network goes through a save, a reload and the sheet.
void TestMainDetailCalc::treeEnteredAsDrawn()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QStringList messages;
    panel->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &text) { messages << text; };
    const QStringList rows{"A1-A2 20.6", "A2-A3", "A3-4", "1-2 21", "2-3", "3-4", "4-5", "5-6", "6-7", "7-8",
                           "8-9",        "9-10",  "B1-B2 20.8", "B2-B3", "B3-7"};
    enterSegments(*panel, rows);
    QStringList numbers;
    for (int r = 1; r <= panel->model()->rowCount(); ++r)
        numbers << panel->model()->cell(r, ColNumber);
    QStringList expected;
    for (const QString &row : rows)
        expected << row.section(u' ', 0, 0);
    QCOMPARE(numbers, expected);
    panel->startLevelKindBox()->setCurrentIndex(1);  // 起点埋深, for every head
    panel->startLevelEdit()->setText(QStringLiteral("1.5"));
    panel->computeNetwork(false);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    QCOMPARE(panel->resultState(), LineResultState::Current);

    const SegmentList &s = panel->segments();
    const auto row = [&](const QString &label) { return std::size_t(expected.indexOf(label)); };
    // Each segment drains 1000 m2 of its own.
    QCOMPARE(s[row("A3-4")].D_转输汇水面积_ha, 0.2);
    QVERIFY(qAbs(s[row("4-5")].D_转输汇水面积_ha - 0.6) < 1e-12);
    QVERIFY(qAbs(s[row("7-8")].D_转输汇水面积_ha - 1.2) < 1e-12);
    QVERIFY(qAbs(s[row("9-10")].D_转输汇水面积_ha - 1.4) < 1e-12);
    // The confluence time below a junction: the longer path of those entering.
    for (const auto &[below, entering] : {std::pair<QString, QStringList>{"4-5", {"3-4", "A3-4"}},
                                          std::pair<QString, QStringList>{"7-8", {"6-7", "B3-7"}}}) {
        double longest = 0;
        double largestFlow = 0;
        for (const QString &in : entering) {
            longest = std::max(longest, s[row(in)].D_汇流时间_min + s[row(in)].D_管内时间_min);
            largestFlow = std::max(largestFlow, s[row(in)].D_设计流量_ls);
        }
        QCOMPARE(s[row(below)].D_汇流时间_min, longest);
        QVERIFY(s[row(below)].D_设计流量_ls >= largestFlow);
    }
    QCOMPARE(s[row("A1-A2")].D_汇流时间_min, s[row("1-2")].D_汇流时间_min);  // both t1
    QCOMPARE(panel->totalLengthEdit()->text(), QStringLiteral("750.00"));
    QCOMPARE(panel->totalAreaEdit()->text(), QStringLiteral("1.5000"));
    QVERIFY(panel->outfallAreasLabel()->isHidden());

    // Junction elevations, crown to crown: the leaving pipe's crown at or
    // below every crown entering, its invert below every invert entering.
    const LineElevations &elevations = panel->elevations();
    QVERIFY2(elevations.computed, qPrintable(elevations.problem));
    for (const auto &[below, entering] : {std::pair<QString, QStringList>{"4-5", {"3-4", "A3-4"}},
                                          std::pair<QString, QStringList>{"7-8", {"6-7", "B3-7"}}}) {
        const SegmentElevations &out = elevations.segments[row(below)];
        for (const QString &in : entering) {
            const SegmentElevations &e = elevations.segments[row(in)];
            QVERIFY(out.upstreamInvert_m + out.innerHeight_m <= e.downstreamInvert_m + e.innerHeight_m + 1e-9);
            QVERIFY(out.upstreamInvert_m <= e.downstreamInvert_m + 1e-9);
        }
    }
    // Each head starts 1.5 m below its ground.
    QCOMPARE(elevations.segments[row("B1-B2")].upstreamInvert_m, 20.8 - 1.5);

    const QString fileName = m_files.filePath(QStringLiteral("tree.txt"));
    QVERIFY(panel->saveTo(fileName));
    const DetailCalcFile file = ReadDetailCalcFile(fileName);
    QCOMPARE(file.segments.size(), rows.size());
    QCOMPARE(file.segments[row("B3-7")].upstreamNode, QStringLiteral("B3"));
    QCOMPARE(file.segments[row("B3-7")].downstreamNode, QStringLiteral("7"));
    const double confluence = s[row("7-8")].D_汇流时间_min;
    const double flow = s[row("9-10")].D_设计流量_ls;

    panel->ClearAllData();
    messages.clear();
    QVERIFY(panel->loadFrom(fileName));
    QCOMPARE(panel->resultState(), LineResultState::Current);
    QCOMPARE(panel->model()->cell(int(row("B3-7")) + 1, ColNumber), QStringLiteral("B3-7"));
    QCOMPARE(panel->segments()[row("7-8")].D_汇流时间_min, confluence);
    QCOMPARE(panel->segments()[row("9-10")].D_设计流量_ls, flow);
    QVERIFY(panel->elevations().computed);

    const QString book = m_files.filePath(QStringLiteral("tree.xlsx"));
    QVERIFY(panel->exportTo(book));
    const QByteArray strings = zipPart(book, "xl/sharedStrings.xml").value_or(QByteArray());
    for (const char *number : {"A1-A2", "A3-4", "9-10", "B3-7"})
        QVERIFY2(strings.contains(QByteArray(">") + number + "<"), number);
}

// Two segments leaving one manhole, from a data file (the segment dialog
// refuses such a row): a message names them, and nothing is computed.
void TestMainDetailCalc::refusedTopologyComputesNothing()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    enterSegments(*panel, {"1-2", "2-3"});
    const QString fileName = m_files.filePath(QStringLiteral("two-outlets.txt"));
    QVERIFY(panel->saveTo(fileName));
    DetailCalcFile file = ReadDetailCalcFile(fileName);
    file.segments.push_back(file.segments.back());
    file.segments.back().upstreamNode = QStringLiteral("1");
    file.segments.back().downstreamNode = QStringLiteral("4");
    WriteDetailCalcFile(fileName, file.header, file.segments);
    QVERIFY(panel->loadFrom(fileName));
    QCOMPARE(panel->segments().size(), std::size_t(3));
    QList<std::pair<QMessageBox::Icon, QString>> messages;
    panel->showMessage = [&messages](QMessageBox::Icon icon, const QString &, const QString &text) {
        messages.append({icon, text});
    };
    panel->computeNetwork(false);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first, QMessageBox::Critical);
    const QString &text = messages.first().second;
    QVERIFY2(text.contains(u"1-2") && text.contains(u"1-4") && text.contains(u"不支持分流"), qPrintable(text));
    for (const TDetailCalcData &segment : panel->segments())
        QCOMPARE(segment.D_设计流量_ls, 0.0);
    QCOMPARE(panel->resultState(), LineResultState::NotComputed);
}

// The box carries each additional flow into every segment below it, and
// marks the results out of date until they are computed again.
void TestMainDetailCalc::additionalFlowsCarriedDown()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    panel->AddSegment();
    TFormAddDetailData *dialog = panel->segmentDialog();
    dialog->field(QStringLiteral("edt_ZhuanFlow"))->setText(QStringLiteral("10"));
    dialog->confirm();
    dialog->field(QStringLiteral("edt_ZhuanFlow"))->setText(QStringLiteral("0"));
    dialog->confirm();
    dialog->close();
    panel->computeNetwork(false);
    const double alone = panel->segments()[1].D_设计流量_ls;
    panel->carryAdditionalFlowsBox()->click();
    QCOMPARE(panel->resultState(), LineResultState::OutOfDate);
    panel->computeNetwork(true);
    QCOMPARE(panel->resultState(), LineResultState::Current);
    QVERIFY(qAbs(panel->segments()[1].D_设计流量_ls - alone - 10) < 1e-9);
}

// 编辑 offers the grid's 复制 and 粘贴 after 撤销 and 重做.
void TestMainDetailCalc::editMenuCopiesAndPastes()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    auto *edit = window->findChild<QMenu *>(QStringLiteral("menu_Edit"));
    QVERIFY(edit);
    QCOMPARE(edit->actions().value(3), panel->action(QStringLiteral("mni_Copy")));
    QCOMPARE(edit->actions().value(4), panel->action(QStringLiteral("mni_Paste")));
    QVERIFY(edit->actions().value(5)->isSeparator());
    QVERIFY(panel->action(QStringLiteral("mni_Paste"))->isEnabled());
    // Another calculation type: the grid is not there to copy from.
    QTest::mouseClick(window->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), Qt::LeftButton);
    QVERIFY(!panel->action(QStringLiteral("mni_Copy"))->isEnabled());
    QVERIFY(!panel->action(QStringLiteral("mni_Paste"))->isEnabled());
    detailedType(*window);
    QVERIFY(panel->action(QStringLiteral("mni_Copy"))->isEnabled());
}

// The P field names the recommended return period of the line's town and
// area while the line is shown, and nothing for the other calculations.
void TestMainDetailCalc::repeatYearHintWhileTheLineIsShown()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    auto *repeatYear = window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear"));
    QVERIFY(repeatYear);
    QCOMPARE(repeatYear->toolTip(), returnPeriodHint(ReturnPeriodSetting()));
    panel->returnPeriodBox()->findChild<QComboBox *>(QStringLiteral("cbb_CitySize"))->setCurrentIndex(2);
    panel->returnPeriodBox()->findChild<QComboBox *>(QStringLiteral("cbb_AreaType"))->setCurrentIndex(1);
    const ReturnPeriodSetting setting{CitySize::Large, UrbanAreaType::Central};
    QCOMPARE(repeatYear->toolTip(), returnPeriodHint(setting));
    QVERIFY(repeatYear->toolTip().contains(QStringLiteral("推荐重现期")));
    QTest::mouseClick(window->findChild<QRadioButton *>(QStringLiteral("RadioButton1")), Qt::LeftButton);
    QVERIFY(repeatYear->toolTip().isEmpty());
    detailedType(*window);
    QCOMPARE(repeatYear->toolTip(), returnPeriodHint(setting));
}

// The drawings window left open follows the line: a check finished while it
// is open brings its water levels, a window input or an edit that puts the
// results out of date writes so on the drawings and drops the levels, undo
// brings them back, and a recomputed line that no longer gives the checked
// model has none. The tab, the sheet and the zoom stay as the user set them.
void TestMainDetailCalc::openDrawingsFollowTheLineAndTheCheck()
{
    PLUVIX_REQUIRE_SWMM_ENGINE(engine);
    const QString folder = m_configDir.filePath(QStringLiteral("raincove/Pluvix"));
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/options.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\xEF\xBB\xBF[OPTIONS]\r\nSWMM引擎=" + engine.toUtf8() + "\r\n");
    ini.close();
    const QString fileName = writeDataFile(QStringLiteral("follow.txt"), QStringLiteral("天津"), QStringLiteral("天津"), {});
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->loadFrom(fileName));
    QCOMPARE(panel->resultState(), LineResultState::Current);

    panel->openDrawings();
    auto *drawings = panel->findChild<DrawingWindow *>();
    QVERIFY(drawings);
    QVERIFY(drawings->network().waterLevels.empty());
    QVERIFY(drawings->noticeLabel()->isHidden());
    drawings->tabs()->setCurrentIndex(1);
    drawings->sheetBox()->setCurrentIndex(1);
    drawings->findChild<QPushButton *>(QStringLiteral("btn_ZoomIn"))->click();
    const auto viewKept = [&] {
        return drawings->tabs()->currentIndex() == 1 && drawings->sheet() == DrawingSheet::A4Landscape
            && drawings->profileView()->zoom() == 1.25;
    };
    const auto levelLines = [&] {
        const std::vector<PicturePolyline> &lines = drawings->profileView()->picture().polylines;
        return std::count_if(lines.begin(), lines.end(),
                             [](const PicturePolyline &l) { return l.layer == DrawingLayer::WaterLevel; });
    };
    const auto noticeDrawn = [&](const QString &notice) {
        for (const PictureView *view : {drawings->planView(), drawings->profileView()}) {
            const std::vector<PictureText> &texts = view->picture().texts;
            if (std::none_of(texts.begin(), texts.end(), [&](const PictureText &t) { return t.text == notice; }))
                return false;
        }
        return true;
    };

    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    watchdog.start(2000);
    window->findChild<QAction *>(QStringLiteral("mni_SwmmCheck"))->trigger();
    auto *checkWindow = window->findChild<TFormSwmmCheck *>();
    QVERIFY(checkWindow);
    QStringList messages;
    checkWindow->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &text) { messages << text; };
    checkWindow->stormEdit(QStringLiteral("edt_SwmmWaterloggingP"))->setText(QStringLiteral("20"));
    checkWindow->findChild<QPushButton *>(QStringLiteral("btn_SwmmRun"))->click();
    QVERIFY(QTest::qWaitFor([&] { return !checkWindow->isRunning(); }, 60000));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    QTRY_COMPARE(drawings->network().waterLevels.size(), std::size_t(2));
    QCOMPARE(drawings->network().waterLevels[1].label, QStringLiteral("P=20年"));
    QVERIFY(levelLines() > 0);
    QVERIFY(viewKept());

    // t1 changed in the main window: the check's segments are unchanged,
    // but the results they hold are no longer those of the inputs.
    const QString outOfDate = QStringLiteral("计算结果已过期，请复算或初算");
    auto *t1 = window->findChild<QLineEdit *>(QStringLiteral("EditStormTime"));
    const QString t1Text = t1->text();
    t1->setText(t1Text + QStringLiteral("5"));
    QCOMPARE(panel->resultState(), LineResultState::OutOfDate);
    QTRY_COMPARE(drawings->noticeLabel()->text(), outOfDate);
    QVERIFY(drawings->noticeLabel()->isVisible());
    QVERIFY(drawings->network().waterLevels.empty());
    QCOMPARE(levelLines(), 0);
    QVERIFY(noticeDrawn(outOfDate));
    t1->setText(t1Text);
    QTRY_COMPARE(drawings->network().waterLevels.size(), std::size_t(2));
    QVERIFY(drawings->noticeLabel()->isHidden());
    QVERIFY(!noticeDrawn(outOfDate));

    // An edit of the line shows its length at once, out of date; undo
    // brings back the checked line with its levels.
    DetailCalcLine longer = panel->line();
    longer.segments[0].D_管段长度_m = 55;
    panel->changeLine(QStringLiteral("修改管段1-2"), longer);
    QTRY_COMPARE(drawings->network().segments.at(0).length_m, 55.0);
    QCOMPARE(drawings->network().notice, outOfDate);
    QVERIFY(drawings->network().waterLevels.empty());
    panel->undoStack()->undo();
    QTRY_COMPARE(drawings->network().segments.at(0).length_m, 40.0);
    QCOMPARE(drawings->network().waterLevels.size(), std::size_t(2));
    QVERIFY(drawings->network().notice.isEmpty());

    // Redone and recomputed: current again, but the check was of the
    // shorter line, so the profile has no levels and says nothing.
    panel->undoStack()->redo();
    panel->computeNetwork(true);
    QCOMPARE(panel->resultState(), LineResultState::Current);
    QTRY_COMPARE(drawings->network().segments.at(0).length_m, 55.0);
    QVERIFY(drawings->noticeLabel()->isHidden());
    QVERIFY(drawings->network().waterLevels.empty());
    QCOMPARE(levelLines(), 0);
    QVERIFY(viewKept());
    checkWindow->close();
    drawings->close();
}

// A first row that lies below the rows after it (the trunk entered before
// its branch) shows the area it receives: a refresh of all rows writes
// "0.0000" there only for a head, which receives nothing.
void TestMainDetailCalc::firstRowBelowItsBranchShowsItsTransferredArea()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    enterSegments(*panel, {QStringLiteral("2-3"), QStringLiteral("1-2")});
    panel->computeNetwork(false);
    QCOMPARE(panel->resultState(), LineResultState::Current);
    const SegmentList &segments = panel->segments();
    QVERIFY(segments.at(0).D_转输汇水面积_ha > 0);
    QCOMPARE(segments.at(0).D_转输汇水面积_ha, segments.at(1).D_本段汇水面积_ha);
    QCOMPARE(panel->model()->cell(1, ColTransferArea), FormatDecimals(segments.at(0).D_转输汇水面积_ha, 4));
    QCOMPARE(panel->model()->cell(2, ColTransferArea), QString());
}

void TestMainDetailCalc::savedFileReadsBackToTheSameBytes_data()
{
    QTest::addColumn<QStringList>("lines");
    const QString pipe = QStringLiteral("40|0.5|0|3|0|0|0|0.6|0|0|0|0|HDPE双壁波纹管|0|0|0|0|DN|400|392|2|0|0|0");
    const QString ditch = QStringLiteral("60|0.8|0|3|0|0|0|0.6|0|0|1.5|0|梯形明沟|0.014|0.6|0.4|1.5||0|0|3|0|0|0");
    const QStringList head{"室外详细计算文件，版本号1.20，www.example.com", "省=天津", "市=天津", "重现期=3",
                           "地面集水时间t1=12", "默认管道材质=HDPE双壁波纹管", "按内径计算=-1", "默认坡度=3"};
    QTest::newRow("a line") << head + QStringList{"管段数=2", "1=" + pipe, "2=" + ditch};
    QTest::newRow("a tree with everything after the rows")
        << head + QStringList{"管段数=3", "1=" + pipe, "2=" + pipe, "3=" + ditch,
                              "管段节点1=Y1|Y3", "管段节点2=Y2|Y3", "管段节点3=Y3|Y4", "附加流量计入下游管段=1",
                              "出口水位=45.5", "起点管内底标高=48.5", "管道连接方式=管底平接",
                              "设计地面标高1=50.2|50.1", "检查井地面标高1=Y4|49.8", "起点井1=Y2||1.5",
                              "井坐标Y1=100|200", "井坐标Y3=130|200", "城镇类型=大城市", "城区类型=中心城区",
                              "径流组成1=公园或绿地,0.5,0.15", "汇水面积单位2=m2"};
    const QStringList titles{"管段长度m", "本段面积ha", "转输面积ha", "重现期Y", "汇流时间min", "管内时间min",
                             "暴雨强度L/s.ha", "径流系数", "平均径流系数", "单位流量L/s.ha", "附加流量L/s",
                             "设计流量L/s", "管(沟)材质", "管径|沟底宽(m)", "内径mm|沟W×H(m)", "坡度‰",
                             "流速m/s", "排水能力L/s", "管道坡降m"};
    const QList<QStringList> cells{
        {"40.00", "0.5000", "0.0000", "3.0", "12.00", "0.65", "250.000", "0.600", "0.600", "150.000", "0.00",
         "75.00", "HDPE双壁波纹管", "DN400", "392", "3.00", "1.05", "130.00", "0.12"},
        {"60.00", "0.8000", "0.5000", "3.0", "12.65", "0.70", "240.000", "0.600", "0.600", "144.000", "1.50",
         "190.00", "梯形明沟 n=0.014 m=1.50", "0.60", "0.60×0.40", "3.00", "1.10", "200.00", "0.18"}};
    for (const QString version : {QStringLiteral("1.10"), QStringLiteral("1.00")}) {
        QStringList lines{QStringLiteral("室外详细计算文件，版本号%1，www.example.com").arg(version), "说明"};
        for (int c = 0; c < titles.size(); ++c) {
            if (c == 10 && version == u"1.00")
                continue;
            lines << (QStringList{titles.at(c)} << cells.at(0).at(c) << cells.at(1).at(c)).join(u',');
        }
        QTest::newRow(qPrintable(version)) << lines;
    }
}

// A file loaded and saved, loaded and saved again, gives the same bytes the
// second time; a 1.20 file keeps every line after its rows.
void TestMainDetailCalc::savedFileReadsBackToTheSameBytes()
{
    QFETCH(QStringList, lines);
    const QString source = m_files.filePath(QStringLiteral("roundtrip-source.txt"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encodeGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).bytes);
    }
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    auto readAll = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(panel->loadFrom(source));
    const QString first = m_files.filePath(QStringLiteral("roundtrip-1.txt"));
    QVERIFY(panel->saveTo(first));
    QVERIFY(panel->loadFrom(first));
    const QString second = m_files.filePath(QStringLiteral("roundtrip-2.txt"));
    QVERIFY(panel->saveTo(second));
    const QByteArray bytes = readAll(first);
    QCOMPARE(readAll(second), bytes);
    const QStringList saved = decodeGbk(bytes).text.split(QStringLiteral("\r\n"));
    const qsizetype rows = lines.indexOf(QRegularExpression(QStringLiteral("^管段数=")));
    if (rows > 0) {
        const int count = lines.at(rows).mid(4).toInt();
        for (const QString &line : lines.mid(rows + 1 + count))
            QVERIFY2(saved.contains(line), qPrintable(line));
    }
}

void TestMainDetailCalc::saveRefusesAHeaderNoLoadReads_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("P cleared") << "EditRepeatYear" << "" << QStringLiteral("未保存：重现期''不是有效的数值");
    QTest::newRow("t1 half typed") << "EditStormTime" << "1.." << QStringLiteral("未保存：地面集水时间t1'1..'不是有效的数值");
    QTest::newRow("slope a word") << "EditHengGuanPoDu" << "abc" << QStringLiteral("未保存：默认坡度'abc'不是有效的数值");
    QTest::newRow("all numbers") << "EditStormTime" << "12" << QString();
}

// The window's P, t1 and default slope are written as they stand; one that
// is not a number would make a file its own load refuses, so the save is
// refused before the file dialog, naming the field.
void TestMainDetailCalc::saveRefusesAHeaderNoLoadReads()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QString fileName = writeDataFile(QStringLiteral("header.txt"), QStringLiteral("天津"), QStringLiteral("天津"),
                                           QStringLiteral("公式编号=2001"));
    const auto window = startWindow();
    DetailCalcPanel *panel = detailedType(*window);
    QVERIFY(panel->loadFrom(fileName));
    auto *edit = window->findChild<QLineEdit *>(control);
    QVERIFY(edit);
    edit->setText(text);
    QStringList messages;
    panel->showMessage = [&messages](QMessageBox::Icon, const QString &, const QString &shown) { messages << shown; };
    panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return false; };
    int dialogs = 0;
    const QString saved = m_files.filePath(QStringLiteral("saved-%1.txt").arg(QTest::currentDataTag()));
    panel->askSaveFileName = [&](const QString &, const QStringList &) {
        ++dialogs;
        return saved;
    };
    const bool done = panel->SaveDetailCalcData();
    if (message.isEmpty()) {
        QVERIFY2(done, qPrintable(messages.join(u'\n')));
        QCOMPARE(dialogs, 1);
        QVERIFY(panel->loadFrom(saved));
    } else {
        QVERIFY(!done);
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(dialogs, 0);
        QVERIFY(!QFileInfo::exists(saved));
    }
}

QTEST_MAIN(TestMainDetailCalc)
#include "tst_maindetailcalc.moc"
