#include "calculation/balloonhint.h"
#include "calculation/calculationinputs.h"
#include "calculation/stormcalculation.h"
#include "catalogue/cityformulalistbuilder.h"
#include "frame/formulasession.h"
#include "frame/qttranslations.h"
#include "frame/tformstormcalc.h"
#include "hydraulics/ditchkinds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QApplication>
#include <QTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

#include <memory>

class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstStart();
    void typingRecalculates_data();
    void typingRecalculates();
    void badInputShowsBalloon_data();
    void badInputShowsBalloon();
    void placeSearch_data();
    void placeSearch();
    void typeSwitch_data();
    void typeSwitch();
    void returnPeriodList();
    void searchTextKeepsThePlace_data();
    void searchTextKeepsThePlace();
    void errorBoxShownOnce_data();
    void errorBoxShownOnce();
    void settingsSurviveRestart();
    void placeAndReturnPeriodSurviveRestart_data();
    void placeAndReturnPeriodSurviveRestart();
    void qtDialogsSpeakChinese();
    void stagedPicturesTakenOver();
    void backupOfAnUnfinishedUpdateStays();
    void unreadableUserFormulaFileIsShown();
    void formulaBoxHintFollowsTheSelection_data();
    void formulaBoxHintFollowsTheSelection();
    void formulaBoxHintFollowsTheAutomaticChoice_data();
    void formulaBoxHintFollowsTheAutomaticChoice();
    void savedSettingsRestored_data();
    void savedSettingsRestored();

private:
    std::unique_ptr<TFormStormCalc> startWindow(const QString &appDir = QString()) const;

    QTemporaryDir m_configDir;  // XDG_CONFIG_HOME: the settings folder
    QTemporaryDir m_appDir;     // the program folder, without user files
};

namespace {

template <typename T>
T *control(const TFormStormCalc &window, const QString &name)
{
    T *widget = window.findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

QLineEdit *edit(const TFormStormCalc &window, const QString &name)
{
    return control<QLineEdit>(window, name);
}

// Replaces an edit's text by typing, as a user does.
void retype(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Picks an item of a box as the user does.
void choose(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// What the window shows as inputs, as the calculation reads them.
CalculationInputs inputsShown(const TFormStormCalc &window)
{
    CalculationInputs inputs;
    for (int type = 1; type <= 4; ++type) {
        if (control<QRadioButton>(window, QStringLiteral("RadioButton%1").arg(type))->isChecked())
            inputs.calcType = type;
    }
    inputs.EditRepeatYear = edit(window, QStringLiteral("EditRepeatYear"))->text();
    inputs.EditStormTime = edit(window, QStringLiteral("EditStormTime"))->text();
    inputs.EditFlowK = edit(window, QStringLiteral("EditFlowK"))->text();
    inputs.EditFlowArea = edit(window, QStringLiteral("EditFlowArea"))->text();
    inputs.EditRunoffCoefficient = edit(window, QStringLiteral("EditRunoffCoefficient"))->text();
    inputs.EditPipeNum = edit(window, QStringLiteral("EditPipeNum"))->text();
    inputs.EditHengGuanPoDu = edit(window, QStringLiteral("EditHengGuanPoDu"))->text();
    inputs.EditXuanDiaoGuanPoDu = edit(window, QStringLiteral("EditXuanDiaoGuanPoDu"))->text();
    inputs.EditGouKuan = edit(window, QStringLiteral("EditGouKuan"))->text();
    inputs.EditGouCuCaoXiShu = edit(window, QStringLiteral("EditGouCuCaoXiShu"))->text();
    inputs.EditBianPoXiShu = edit(window, QStringLiteral("EditBianPoXiShu"))->text();
    inputs.material = control<QComboBox>(window, QStringLiteral("cbb_Pipe"))->currentText();
    inputs.calcByInner = control<QCheckBox>(window, QStringLiteral("chk_CalcByInner"))->isChecked();
    inputs.mainFormulaOnly = control<QCheckBox>(window, QStringLiteral("chk_ShowMainFOnly"))->isChecked();
    inputs.province = control<QComboBox>(window, QStringLiteral("cbb_Province"))->currentText();
    inputs.city = control<QComboBox>(window, QStringLiteral("cbb_City"))->currentText();
    inputs.stormTimeCaption = control<QPushButton>(window, QStringLiteral("btn_StormTime"))->text();
    inputs.hengGuanPoDuCaption = control<QPushButton>(window, QStringLiteral("btn_HengGuanPoDu"))->text();
    return inputs;
}

// The report the core writes for those inputs, measured in the memo's font;
// for the place given, or the one the place boxes show.
QString coreReport(const TFormStormCalc &window, const QString &appDir, const QString &province = QString(),
                   const QString &city = QString())
{
    DatabaseOpenStatus status = DatabaseOpenStatus::Opened;
    QString message;
    const std::unique_ptr<FormulaSession> session = FormulaSession::openEmbedded(appDir, status, message);
    CalculationInputs inputs = inputsShown(window);
    if (!province.isEmpty()) {
        inputs.province = province;
        inputs.city = city;
    }
    CityFormulaList formulas = buildCityFormulaList(session->database(), session->userFormulaLines(),
                                                    inputs.province, inputs.city, inputs.mainFormulaOnly);
    inputs.selectedFormulaItem = control<QComboBox>(window, QStringLiteral("ComboBoxFormulaInCity"))->currentIndex();
    const QFontMetrics metrics(control<QPlainTextEdit>(window, QStringLiteral("Memo_Result"))->font());
    StormCalculation calculation(session->database(), session->pipes(),
                                 [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    TAllData data;
    return calculation.MyCalcFuncMain(inputs, formulas, data).report;
}

// Closes every message box that opens while it lives, as a user does with
// Enter, and keeps their texts.
class MessageBoxCloser
{
public:
    MessageBoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == m_handled)
                return;
            m_handled = box;
            texts << box->text();
            QTest::keyPress(box, Qt::Key_Enter);  // the release goes wherever the focus is then
        });
        m_timer.start(20);
    }

    QStringList texts;

private:
    QTimer m_timer;
    QPointer<QMessageBox> m_handled;  // the box being closed
};

} // namespace

void TestMainWindow::initTestCase()
{
    QVERIFY(m_configDir.isValid());
    QVERIFY(m_appDir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configDir.path()));
}

void TestMainWindow::init()
{
    // Every case but the restart starts as a first run.
    QDir(m_configDir.path()).removeRecursively();
}

std::unique_ptr<TFormStormCalc> TestMainWindow::startWindow(const QString &appDir) const
{
    auto window = std::make_unique<TFormStormCalc>(appDir.isEmpty() ? m_appDir.path() : appDir);
    window->show();
    if (!QTest::qWaitFor([&] { return window->isStarted(); }, 10000))
        qFatal("the main window did not start");
    return window;
}

void TestMainWindow::firstStart()
{
    const auto window = startWindow();
    QVERIFY(QFileInfo(m_configDir.filePath(QStringLiteral("raincove/Pluvix"))).isDir());
    QCOMPARE(window->windowTitle(), QStringLiteral("澜禾雨算Ver2.24"));
    QVERIFY(control<QRadioButton>(*window, QStringLiteral("RadioButton1"))->isChecked());
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), QStringLiteral("5"));
    QCOMPARE(edit(*window, QStringLiteral("EditRunoffCoefficient"))->text(), QStringLiteral("1.00"));
    QCOMPARE(edit(*window, QStringLiteral("EditGouKuan"))->text(), QStringLiteral("0.40"));
    QCOMPARE(edit(*window, QStringLiteral("EditGouCuCaoXiShu"))->text(), QStringLiteral("0.013"));
    QVERIFY(control<QCheckBox>(*window, QStringLiteral("chk_CalcByInner"))->isChecked());
    QVERIFY(!control<QCheckBox>(*window, QStringLiteral("chk_ShowMainFOnly"))->isChecked());
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("cbb_Pipe"))->currentIndex(), 3);

    const auto *province = control<QComboBox>(*window, QStringLiteral("cbb_Province"));
    const auto *city = control<QComboBox>(*window, QStringLiteral("cbb_City"));
    QVERIFY(province->isEnabled() && city->isEnabled());
    QCOMPARE(province->currentIndex(), 0);
    QCOMPARE(city->currentIndex(), 0);
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("ComboBoxFormulaInCity"))->currentIndex(), 0);
    QVERIFY(control<QLabel>(*window, QStringLiteral("Label_Notice"))->text().contains(city->currentText()));
    QVERIFY(!window->memoText().isEmpty());
    QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path()));
}

void TestMainWindow::typingRecalculates_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("text");
    QTest::newRow("return period") << "EditRepeatYear" << "3";
    QTest::newRow("area") << "EditFlowArea" << "1250";
    QTest::newRow("duration") << "EditStormTime" << "15";
    QTest::newRow("runoff coefficient") << "EditRunoffCoefficient" << "0.9";
}

void TestMainWindow::typingRecalculates()
{
    QFETCH(QString, editName);
    QFETCH(QString, text);
    const auto window = startWindow();
    const QString before = window->memoText();
    retype(edit(*window, editName), text);
    QCOMPARE(edit(*window, editName)->text(), text);
    QVERIFY(window->memoText() != before);
    QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path()));

    // Letters and signs never reach a numeric edit.
    QTest::keyClicks(edit(*window, editName), QStringLiteral("a-e"));
    QCOMPARE(edit(*window, editName)->text(), text);
}

void TestMainWindow::badInputShowsBalloon_data()
{
    QTest::addColumn<QString>("editName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("balloon");
    QTest::newRow("zero area") << "EditFlowArea" << "0" << "出错：[汇水面积F]数值有误，请检查！";
    QTest::newRow("zero return period") << "EditRepeatYear" << "0" << "出错：[重现期P]数值有误，请检查！";
    QTest::newRow("lone point as duration") << "EditStormTime" << "." << "出错：[降雨历时t(分钟)]数值有误，请检查！";
}

void TestMainWindow::badInputShowsBalloon()
{
    QFETCH(QString, editName);
    QFETCH(QString, text);
    QFETCH(QString, balloon);
    const auto window = startWindow();
    retype(edit(*window, editName), text);
    auto *hint = window->findChild<BalloonHint *>(QStringLiteral("BalloonHint"));
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), balloon);
    QVERIFY(window->memoText().isEmpty());
    QCOMPARE(QApplication::focusWidget(), edit(*window, editName));

    // A click into an edit hides it.
    QTest::mouseClick(edit(*window, QStringLiteral("EditPipeNum")), Qt::LeftButton);
    QVERIFY(!hint->isVisible());
}

void TestMainWindow::placeSearch_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("province");  // chosen before the city search
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("province cq") << "cbb_Province" << "" << "cq" << QStringList{QStringLiteral("重庆")};
    QTest::newRow("province sx") << "cbb_Province" << "" << "sx"
                                 << QStringList{QStringLiteral("山西"), QStringLiteral("陕西")};
    QTest::newRow("city sz") << "cbb_City" << "广东" << "szdb"
                             << QStringList{QStringLiteral("深圳东部(分重现期)"), QStringLiteral("深圳东部")};
}

void TestMainWindow::placeSearch()
{
    QFETCH(QString, boxName);
    QFETCH(QString, province);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    const auto window = startWindow();
    if (!province.isEmpty())
        choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), province);
    auto *box = control<QComboBox>(*window, boxName);
    retype(box->lineEdit(), typed);
    QCOMPARE(itemsOf(box), listed);
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), typed);
    QCOMPARE(box->lineEdit()->cursorPosition(), typed.size());

    // Emptying the text lists every name again.
    retype(box->lineEdit(), QString());
    QVERIFY(box->count() > listed.size());
}

void TestMainWindow::typeSwitch_data()
{
    QTest::addColumn<int>("calcType");
    QTest::addColumn<QString>("repeatYear");
    QTest::addColumn<QString>("stormTime");
    QTest::addColumn<QString>("slope");
    QTest::addColumn<bool>("ditchKinds");
    QTest::addColumn<bool>("memoShown");
    QTest::newRow("outdoor estimate") << 3 << "3" << "20" << "5.0" << true << true;
    QTest::newRow("detailed") << 4 << "3" << "10" << "3.0" << true << false;
    QTest::newRow("roof multi") << 2 << "5" << "5" << "10.0" << false << true;
}

void TestMainWindow::typeSwitch()
{
    QFETCH(int, calcType);
    QFETCH(QString, repeatYear);
    QFETCH(QString, stormTime);
    QFETCH(QString, slope);
    QFETCH(bool, ditchKinds);
    QFETCH(bool, memoShown);
    const auto window = startWindow();
    auto *pipe = control<QComboBox>(*window, QStringLiteral("cbb_Pipe"));
    const int materials = pipe->count();
    retype(edit(*window, QStringLiteral("EditRepeatYear")), QStringLiteral("7"));

    QTest::mouseClick(control<QRadioButton>(*window, QStringLiteral("RadioButton%1").arg(calcType)), Qt::LeftButton);
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), repeatYear);
    QCOMPARE(edit(*window, QStringLiteral("EditStormTime"))->text(), stormTime);
    QCOMPARE(edit(*window, QStringLiteral("EditHengGuanPoDu"))->text(), slope);
    QCOMPARE(pipe->count(), ditchKinds ? materials + 4 : materials);
    QCOMPARE(IsDitchKind(pipe->itemText(pipe->count() - 1)), ditchKinds);
    QCOMPARE(control<QPlainTextEdit>(*window, QStringLiteral("Memo_Result"))->isVisible(), memoShown);
    QCOMPARE(window->findChild<QWidget *>(QStringLiteral("Panel_CalcDetail"))->isVisible(), !memoShown);
    if (memoShown)
        QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path()));

    // Back to type 1 with a ditch kind selected: item 3 and no ditch kinds.
    if (ditchKinds) {
        pipe->setCurrentIndex(pipe->count() - 1);
        emit pipe->activated(pipe->count() - 1);
    }
    QTest::mouseClick(control<QRadioButton>(*window, QStringLiteral("RadioButton1")), Qt::LeftButton);
    QCOMPARE(pipe->count(), materials);
    QCOMPARE(pipe->currentIndex(), 3);
    QCOMPARE(edit(*window, QStringLiteral("EditFlowK"))->isVisible(), true);
}

void TestMainWindow::returnPeriodList()
{
    const auto window = startWindow();
    choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), QStringLiteral("广东"));
    choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), QStringLiteral("深圳中部(分重现期)"));
    auto *periods = control<QComboBox>(*window, QStringLiteral("ComboBoxRepeatYear"));
    QVERIFY(periods->isVisible());
    QVERIFY(!edit(*window, QStringLiteral("EditRepeatYear"))->isVisible());
    QVERIFY(periods->count() > 1);
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), periods->itemText(0));

    choose(periods, periods->itemText(1));
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), periods->itemText(1));
    QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path()));

    // A city without one formula per return period shows the edit again.
    choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), QStringLiteral("广州中心城区"));
    QVERIFY(!periods->isVisible());
    QVERIFY(edit(*window, QStringLiteral("EditRepeatYear"))->isVisible());
}

void TestMainWindow::searchTextKeepsThePlace_data()
{
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("boxName");  // where the search text is left
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeatYear");

    // One city of each automatic selection rule, by its calc_type.
    const struct
    {
        const char *kind, *province, *city, *repeatYear;
    } cities[] = {
        {"1 interpolation", "广东", "广州从化区(分重现期)", "7"},
        {"2 conditions", "广东", "广州中心城区", "20"},
        {"3 table", "天津", "天津(天津站查表)", "10"},
        {"4 period list", "广东", "深圳东部(分重现期)", "10"},
        {"5 conditions or notice", "湖南", "长沙", "20"},
    };
    for (const auto &c : cities) {
        for (const char *box : {"cbb_Province", "cbb_City"}) {
            QTest::addRow("%s, text in %s", c.kind, box)
                << QString::fromUtf8(c.province) << QString::fromUtf8(c.city) << QString::fromLatin1(box) << "c"
                << QString::fromUtf8(c.repeatYear);
        }
    }
}

// Search text standing in a place box only filters it: the calculation goes
// on with the place shown, automatic selection included.
void TestMainWindow::searchTextKeepsThePlace()
{
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(QString, boxName);
    QFETCH(QString, typed);
    QFETCH(QString, repeatYear);
    const auto window = startWindow();
    choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), province);
    choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), city);
    auto *notice = control<QLabel>(*window, QStringLiteral("Label_Notice"));
    const QString noticeBefore = notice->text();
    QVERIFY(noticeBefore.contains(QStringLiteral("[按P-t自动选择]")));

    auto *box = control<QComboBox>(*window, boxName);
    retype(box->lineEdit(), typed);
    QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
    auto *periods = control<QComboBox>(*window, QStringLiteral("ComboBoxRepeatYear"));
    if (periods->isVisible())
        choose(periods, repeatYear);
    else
        retype(edit(*window, QStringLiteral("EditRepeatYear")), repeatYear);

    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->currentText(), typed);
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), repeatYear);
    QCOMPARE(notice->text(), noticeBefore);
    QVERIFY(!window->memoText().isEmpty());
    QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path(), province, city));
}

void TestMainWindow::errorBoxShownOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Enter released in the edit") << "release";
    QTest::newRow("Ctrl+A in the edit") << "select all";
}

// P = 99999 overflows the evaluator at 广州中心城区(分重现期). The box is shown
// once: the release of the Enter that closed it calculates nothing, and a
// calculation with unchanged inputs does not open it again.
void TestMainWindow::errorBoxShownOnce()
{
    QFETCH(QString, action);
    const auto window = startWindow();
    choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), QStringLiteral("广东"));
    choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), QStringLiteral("广州中心城区(分重现期)"));
    QLineEdit *repeatYear = edit(*window, QStringLiteral("EditRepeatYear"));

    MessageBoxCloser closer;
    repeatYear->setFocus();
    repeatYear->setText(QStringLiteral("99999"));
    QTest::keyClick(repeatYear, Qt::Key_End);
    QTRY_COMPARE(closer.texts, QStringList{QStringLiteral("出错：数值溢出")});
    const QString partialReport = window->memoText();

    if (action == QLatin1String("release")) {
        // A text put in without a key shows whether anything was calculated.
        repeatYear->setText(QStringLiteral("5"));
        QTest::keyRelease(repeatYear, Qt::Key_Enter);
        QCOMPARE(window->memoText(), partialReport);
        repeatYear->setText(QStringLiteral("99999"));
    } else {
        QTest::keyClick(repeatYear, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->memoText(), partialReport);
    }
    QTest::qWait(100);
    QCOMPARE(closer.texts.size(), 1);

    // Other inputs that fail the same way show the box again.
    repeatYear->setText(QStringLiteral("99998"));
    QTest::keyClick(repeatYear, Qt::Key_End);
    QTRY_COMPARE(closer.texts.size(), 2);
}

void TestMainWindow::settingsSurviveRestart()
{
    QString province;
    {
        const auto window = startWindow();
        QTest::mouseClick(control<QRadioButton>(*window, QStringLiteral("RadioButton3")), Qt::LeftButton);
        retype(edit(*window, QStringLiteral("EditRepeatYear")), QStringLiteral("10"));
        auto *provinces = control<QComboBox>(*window, QStringLiteral("cbb_Province"));
        provinces->setCurrentIndex(provinces->count() - 1);
        emit provinces->activated(provinces->count() - 1);
        province = provinces->currentText();
    }
    QVERIFY(QFileInfo::exists(m_configDir.filePath(QStringLiteral("raincove/Pluvix/options.ini"))));

    const auto window = startWindow();
    QVERIFY(control<QRadioButton>(*window, QStringLiteral("RadioButton3"))->isChecked());
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), QStringLiteral("10"));
    QCOMPARE(edit(*window, QStringLiteral("EditStormTime"))->text(), QStringLiteral("20"));
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("cbb_Province"))->currentText(), province);
    QVERIFY(control<QPushButton>(*window, QStringLiteral("btn_FlowK"))->isHidden());
    QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path()));
}

void TestMainWindow::placeAndReturnPeriodSurviveRestart_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("boxName");  // where search text is left at exit; empty for none
    QTest::newRow("period list at P = 10") << "深圳东部(分重现期)" << "";
    QTest::newRow("period list, text in the province box") << "深圳东部(分重现期)" << "cbb_Province";
    QTest::newRow("period list, text in the city box") << "深圳东部(分重现期)" << "cbb_City";
    QTest::newRow("interpolation, text in the province box") << "广州从化区(分重现期)" << "cbb_Province";
}

void TestMainWindow::placeAndReturnPeriodSurviveRestart()
{
    QFETCH(QString, city);
    QFETCH(QString, boxName);
    const QString province = QStringLiteral("广东");
    const QString repeatYear = QStringLiteral("10");
    QString memo;
    {
        const auto window = startWindow();
        choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), province);
        choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), city);
        auto *periods = control<QComboBox>(*window, QStringLiteral("ComboBoxRepeatYear"));
        if (periods->isVisible())
            choose(periods, repeatYear);
        else
            retype(edit(*window, QStringLiteral("EditRepeatYear")), repeatYear);
        if (!boxName.isEmpty())
            retype(control<QComboBox>(*window, boxName)->lineEdit(), QStringLiteral("c"));
        QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), repeatYear);
        memo = window->memoText();
    }

    const auto window = startWindow();
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("cbb_Province"))->currentText(), province);
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("cbb_City"))->currentText(), city);
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), repeatYear);
    auto *periods = control<QComboBox>(*window, QStringLiteral("ComboBoxRepeatYear"));
    if (periods->isVisible())
        QCOMPARE(periods->currentText(), repeatYear);
    QCOMPARE(window->memoText(), memo);
    QCOMPARE(window->memoText(), coreReport(*window, m_appDir.path()));
}

// Qt's own dialogs speak Chinese beside the window.
void TestMainWindow::qtDialogsSpeakChinese()
{
    QVERIFY(installQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错："), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QFileDialog dialog(nullptr, QStringLiteral("另存为"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The type column of the file list names folders.
    QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("文件夹"));
}

void TestMainWindow::stagedPicturesTakenOver()
{
    QTemporaryDir appDir;
    const QDir program(appDir.path());
    const auto write = [&program](const QString &file, const QByteArray &content) {
        QVERIFY(program.mkpath(QFileInfo(program.filePath(file)).path()));
        QFile out(program.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    write(QStringLiteral("res/广东.jpg"), "old");
    write(QStringLiteral("update/res/广东.jpg"), "new");
    write(QStringLiteral("update/res/more/重庆.png"), "png");

    const auto window = startWindow(appDir.path());
    QVERIFY(!program.exists(QStringLiteral("update")));
    QFile taken(program.filePath(QStringLiteral("res/广东.jpg")));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("new"));
    QVERIFY(program.exists(QStringLiteral("res/more/重庆.png")));
}

void TestMainWindow::backupOfAnUnfinishedUpdateStays()
{
    QTemporaryDir appDir;
    const QDir program(appDir.path());
    QVERIFY(program.mkpath(QStringLiteral("update/res")) && program.mkpath(QStringLiteral("update/backup")));
    QFile picture(program.filePath(QStringLiteral("update/res/a.jpg")));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    QFile backup(program.filePath(QStringLiteral("update/backup/pluvix")));
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.close();

    const auto window = startWindow(appDir.path());
    QVERIFY(program.exists(QStringLiteral("res/a.jpg")));
    QVERIFY(!program.exists(QStringLiteral("update/res")));
    QVERIFY(program.exists(QStringLiteral("update/backup/pluvix")));
}

void TestMainWindow::unreadableUserFormulaFileIsShown()
{
    // A folder where the user formula file belongs: the reason is shown and
    // the program goes on with the shipped formulas.
    QTemporaryDir appDir;
    QVERIFY(QDir(appDir.path()).mkdir(QStringLiteral("自定义暴雨强度公式.txt")));
    QString title;
    QString text;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    closer.start(20);

    const auto window = startWindow(appDir.path());
    QCOMPARE(title, QStringLiteral("注意"));
    QVERIFY2(text.startsWith(QStringLiteral("无法读取自定义公式文件")), qPrintable(text));
    QVERIFY(control<QComboBox>(*window, QStringLiteral("cbb_Province"))->count() > 20);
    QVERIFY(window->memoText().startsWith(QStringLiteral("计算过程：")));
}

// The hint of the formula box names the selected formula; one already shown
// follows a change of the selection while the pointer rests on the box.
void TestMainWindow::formulaBoxHintFollowsTheSelection_data()
{
    QTest::addColumn<int>("shownFor");
    QTest::addColumn<int>("selectedThen");

    QTest::newRow("first formula, then the second") << 0 << 1;
    QTest::newRow("second formula, then the first") << 1 << 0;
}

// A city that chooses its formula by P and t: typing another duration
// changes the selection while the pointer rests on the formula box; typing
// closes the hint, and the hint of the new formula is shown again.
void TestMainWindow::formulaBoxHintFollowsTheAutomaticChoice_data()
{
    QTest::addColumn<QString>("durationBefore");
    QTest::addColumn<QString>("durationAfter");

    QTest::newRow("t 10 then 5") << "10" << "5";
    QTest::newRow("t 5 then 10") << "5" << "10";
}

void TestMainWindow::formulaBoxHintFollowsTheAutomaticChoice()
{
    QFETCH(QString, durationBefore);
    QFETCH(QString, durationAfter);
    const auto window = startWindow();
    choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), QStringLiteral("北京"));
    choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), QStringLiteral("北京"));
    auto *formulas = control<QComboBox>(*window, QStringLiteral("ComboBoxFormulaInCity"));
    retype(edit(*window, QStringLiteral("EditStormTime")), durationBefore);
    const QString first = formulas->currentText();
    QCOMPARE(formulas->toolTip(), first);

    const QPoint local = formulas->rect().center();
    QCursor::setPos(formulas->mapToGlobal(local));
    QHelpEvent rest(QEvent::ToolTip, local, formulas->mapToGlobal(local));
    QApplication::sendEvent(formulas, &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), first);

    retype(edit(*window, QStringLiteral("EditStormTime")), durationAfter);
    QVERIFY(formulas->currentText() != first);
    QTRY_COMPARE(QToolTip::text(), formulas->currentText());
    QToolTip::hideText();
}

void TestMainWindow::formulaBoxHintFollowsTheSelection()
{
    QFETCH(int, shownFor);
    QFETCH(int, selectedThen);
    const auto window = startWindow();
    // A city with two formulas that does not choose one by P and t.
    choose(control<QComboBox>(*window, QStringLiteral("cbb_Province")), QStringLiteral("天津"));
    choose(control<QComboBox>(*window, QStringLiteral("cbb_City")), QStringLiteral("天津"));
    auto *formulas = control<QComboBox>(*window, QStringLiteral("ComboBoxFormulaInCity"));
    QVERIFY(formulas->count() >= 2);
    choose(formulas, formulas->itemText(shownFor));

    const QPoint local = formulas->rect().center();
    QHelpEvent rest(QEvent::ToolTip, local, formulas->mapToGlobal(local));
    QApplication::sendEvent(formulas, &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), formulas->itemText(shownFor));

    choose(formulas, formulas->itemText(selectedThen));
    QTRY_COMPARE(QToolTip::text(), formulas->itemText(selectedThen));
    QToolTip::hideText();
}

// What a start makes of the settings file's [LASTDATA]: a place or formula
// the lists no longer hold, values outside their range, empty texts.
void TestMainWindow::savedSettingsRestored_data()
{
    QTest::addColumn<QString>("lastData");
    QTest::addColumn<int>("calcType");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("city");
    QTest::addColumn<int>("formulaIndex");
    QTest::addColumn<QString>("repeatYear");

    QTest::newRow("province no longer offered: first province, saved city not looked at")
        << "省=火星\r\n市=天津\r\n公式编号=2\r\n" << 1 << "安徽" << "合肥" << 0 << "5";
    QTest::newRow("city no longer offered: its first city")
        << "省=天津\r\n市=火星\r\n公式编号=2\r\n" << 1 << "天津" << "天津(天津站查表)" << 0 << "5";
    QTest::newRow("formula number kept") << "省=天津\r\n市=天津\r\n公式编号=2\r\n" << 1 << "天津" << "天津" << 2
                                         << "5";
    QTest::newRow("formula number beyond the list: no selection")
        << "省=天津\r\n市=天津\r\n公式编号=4\r\n" << 1 << "天津" << "天津" << -1 << "5";
    QTest::newRow("empty return period keeps the design value")
        << "计算类型序号=3\r\n重现期=  \r\n" << 3 << "安徽" << "合肥" << 0 << "3";
    QTest::newRow("calculation type outside 1 to 4 changes nothing")
        << "计算类型序号=5\r\n重现期=10\r\n" << 1 << "安徽" << "合肥" << 0 << "10";
}

void TestMainWindow::savedSettingsRestored()
{
    QFETCH(QString, lastData);
    QFETCH(int, calcType);
    QFETCH(QString, province);
    QFETCH(QString, city);
    QFETCH(int, formulaIndex);
    QFETCH(QString, repeatYear);

    const QDir settingsDir(m_configDir.filePath(QStringLiteral("raincove/Pluvix")));
    QVERIFY(settingsDir.mkpath(QStringLiteral(".")));
    QFile ini(settingsDir.filePath(QStringLiteral("options.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\xEF\xBB\xBF[LASTDATA]\r\n" + lastData.toUtf8());
    ini.close();

    const auto window = startWindow();
    QVERIFY(control<QRadioButton>(*window, QStringLiteral("RadioButton%1").arg(calcType))->isChecked());
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("cbb_Province"))->currentText(), province);
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("cbb_City"))->currentText(), city);
    QCOMPARE(control<QComboBox>(*window, QStringLiteral("ComboBoxFormulaInCity"))->currentIndex(), formulaIndex);
    QCOMPARE(edit(*window, QStringLiteral("EditRepeatYear"))->text(), repeatYear);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
