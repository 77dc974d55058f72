#include "frame/gbkcodec.h"
#include "frame/tformstormcalc.h"
#include "network/detailcalcpanel.h"

#include "mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

// The main window's inputs of the detailed calculation's line (P, t1, the
// default slope and material, the formula, the place, 按内径计算) are steps
// of the line's history: 撤销 puts the control back, and the line's results
// are current again when the inputs are those they were computed from.
class TestWindowInputUndo final : public MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachInputIsAStep_data();
    void eachInputIsAStep();
    void typingIntoAFieldIsOneStep_data();
    void typingIntoAFieldIsOneStep();
    void eachChoiceIsAStep_data();
    void eachChoiceIsAStep();
    void stepsOfTheLineAndTheWindowInTurn();
    void aChoiceAndWhatItSetsAreOneStep();
    void onlyWhileTheLineIsShown();
    void loadStartsANewHistory();

private:
    std::unique_ptr<TFormStormCalc> startWindow() const;
    // The detailed calculation shown with a computed one-segment line of
    // 天津 read from a file.
    DetailCalcPanel *computedLine(TFormStormCalc &window) const;
    QString writeDataFile(const QString &name, const QString &repeatYear) const;
};

namespace {

// A control's value as the user sees it.
QString shownValue(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    if (const auto *check = qobject_cast<const QCheckBox *>(control))
        return check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return QString();
}

// Keys typed one by one, each handled as its own event as a user's are.
void typeKeys(QLineEdit *edit, const QString &keys)
{
    for (const QChar key : keys) {
        QTest::keyClicks(edit, QString(key));
        QCoreApplication::processEvents();
    }
}

// The change a user makes to a control: typing into a field (its text
// replaced), the next item of a list by the arrow key, a click on a box.
void changeAsTheUser(QWidget *control)
{
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->selectAll();
        typeKeys(edit, edit->text() == QStringLiteral("7") ? QStringLiteral("8") : QStringLiteral("7"));
    } else if (auto *box = qobject_cast<QComboBox *>(control)) {
        QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
    } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
        check->click();
    }
    QCoreApplication::processEvents();
}

} // namespace

void TestWindowInputUndo::initTestCase()
{
    setUpFolders();
}

QString TestWindowInputUndo::writeDataFile(const QString &name, const QString &repeatYear) const
{
    return writeOneSegmentFile(name, QStringLiteral("天津"), QStringLiteral("天津"), repeatYear,
                               QStringLiteral("公式编号=2001"));
}

std::unique_ptr<TFormStormCalc> TestWindowInputUndo::startWindow() const
{
    return startMainWindow(true);
}

DetailCalcPanel *TestWindowInputUndo::computedLine(TFormStormCalc &window) const
{
    QTest::mouseClick(window.findChild<QRadioButton *>(QStringLiteral("RadioButton4")), Qt::LeftButton);
    DetailCalcPanel *panel = window.detailCalcPanel();
    panel->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
    panel->choose = [](QMessageBox::Icon, const QString &, const QString &, const QStringList &) { return 1; };
    if (!panel->loadFrom(writeDataFile(QStringLiteral("line.txt"), QStringLiteral("3"))))
        qFatal("the line did not load");
    QCoreApplication::processEvents();
    return panel;
}

void TestWindowInputUndo::eachInputIsAStep_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("step");
    QTest::newRow("P") << "EditRepeatYear" << "修改重现期P";
    QTest::newRow("t1") << "EditStormTime" << "修改地面集水时间t1";
    QTest::newRow("default slope") << "EditHengGuanPoDu" << "修改默认坡度";
    QTest::newRow("default material") << "cbb_Pipe" << "修改默认管道材质";
    QTest::newRow("formula") << "ComboBoxFormulaInCity" << "修改暴雨强度公式";
    QTest::newRow("diameter option") << "chk_CalcByInner" << "修改按内径计算";
    QTest::newRow("province") << "cbb_Province" << "修改省市";
}

// Changed as the user changes it, each input is one step named after it:
// undone, the control shows its old value and the line is current again;
// redone, the new value and out of date.
void TestWindowInputUndo::eachInputIsAStep()
{
    QFETCH(QString, control);
    QFETCH(QString, step);
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    QCOMPARE(panel->resultState(), LineResultState::Current);
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget && widget->isVisible() && widget->isEnabled());
    const QString computedWith = shownValue(widget);

    changeAsTheUser(widget);
    const QString changed = shownValue(widget);
    QVERIFY(changed != computedWith);
    QCOMPARE(panel->resultState(), LineResultState::OutOfDate);
    QCOMPARE(panel->undoStack()->count(), 1);
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 ") + step);

    panel->undoAction()->trigger();
    QCOMPARE(shownValue(widget), computedWith);
    QCOMPARE(panel->resultState(), LineResultState::Current);
    QVERIFY(!panel->resultStateLabel()->isVisible());
    QCOMPARE(panel->redoAction()->text(), QStringLiteral("重做 ") + step);

    panel->redoAction()->trigger();
    QCOMPARE(shownValue(widget), changed);
    QCOMPARE(panel->resultState(), LineResultState::OutOfDate);
    QVERIFY(panel->resultStateLabel()->isVisible());
    // Putting the controls back is no step of its own.
    QCOMPARE(panel->undoStack()->count(), 1);
    QCOMPARE(panel->undoStack()->index(), 1);
}

void TestWindowInputUndo::typingIntoAFieldIsOneStep_data()
{
    QTest::addColumn<QString>("keys");       // typed after the text was selected
    QTest::addColumn<bool>("leftBetween");   // the field left and typed into again
    QTest::addColumn<QStringList>("undone"); // P after each 撤销 to the start
    QTest::newRow("1, 0, 0") << "100" << false << QStringList{"3.00"};
    QTest::newRow("left and typed again") << "100" << true << QStringList{"100", "3.00"};
    QTest::newRow("typed back") << "3.00" << false << QStringList();
}

// The keys typed into a field make one step until the field is left; typing
// back what it held is no step at all.
void TestWindowInputUndo::typingIntoAFieldIsOneStep()
{
    QFETCH(QString, keys);
    QFETCH(bool, leftBetween);
    QFETCH(QStringList, undone);
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    auto *repeatYear = window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear"));
    auto *t1 = window->findChild<QLineEdit *>(QStringLiteral("EditStormTime"));
    QCOMPARE(repeatYear->text(), QStringLiteral("3.00"));
    repeatYear->setFocus();
    repeatYear->selectAll();
    typeKeys(repeatYear, keys);
    if (leftBetween) {
        t1->setFocus();
        QCoreApplication::processEvents();
        repeatYear->setFocus();
        typeKeys(repeatYear, QStringLiteral("5"));
    }
    t1->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(panel->undoStack()->count(), int(undone.size()));
    for (const QString &text : undone) {
        QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 修改重现期P"));
        panel->undoAction()->trigger();
        QCOMPARE(repeatYear->text(), text);
    }
    QVERIFY(!panel->undoAction()->isEnabled());
    QCOMPARE(panel->resultState(), LineResultState::Current);
}

void TestWindowInputUndo::eachChoiceIsAStep_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("default material") << "cbb_Pipe";
    QTest::newRow("formula") << "ComboBoxFormulaInCity";
    QTest::newRow("diameter option") << "chk_CalcByInner";
}

// Two choices in a row from one list, or two ticks of one box, are two
// steps: the first undo goes back to what the first choice made.
void TestWindowInputUndo::eachChoiceIsAStep()
{
    QFETCH(QString, control);
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    auto *widget = window->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QString computedWith = shownValue(widget);
    changeAsTheUser(widget);
    const QString first = shownValue(widget);
    changeAsTheUser(widget);
    QCOMPARE(panel->undoStack()->count(), 2);
    panel->undoAction()->trigger();
    QCOMPARE(shownValue(widget), first);
    panel->undoAction()->trigger();
    QCOMPARE(shownValue(widget), computedWith);
    QCOMPARE(panel->resultState(), LineResultState::Current);
}

// A change of t1, a recalculation with it and the segment's edit are steps
// of one history: undone one by one, the line goes from current with the
// new t1 back to out of date, then current with the old t1 once it is put back.
void TestWindowInputUndo::stepsOfTheLineAndTheWindowInTurn()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    auto *t1 = window->findChild<QLineEdit *>(QStringLiteral("EditStormTime"));
    const double intensityAt12 = panel->segments().at(0).D_暴雨强度_lsha;
    changeAsTheUser(t1);
    panel->computeNetwork(true);
    QCOMPARE(panel->resultState(), LineResultState::Current);
    const double intensityAt7 = panel->segments().at(0).D_暴雨强度_lsha;
    QVERIFY(intensityAt7 > intensityAt12);
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 复算"));

    panel->undoAction()->trigger();
    QCOMPARE(panel->resultState(), LineResultState::OutOfDate);
    QCOMPARE(t1->text(), QStringLiteral("7"));
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 修改地面集水时间t1"));
    panel->undoAction()->trigger();
    QCOMPARE(t1->text(), QStringLiteral("12.00"));
    QCOMPARE(panel->resultState(), LineResultState::Current);
    QCOMPARE(panel->segments().at(0).D_暴雨强度_lsha, intensityAt12);

    panel->redoAction()->trigger();
    panel->redoAction()->trigger();
    QCOMPARE(t1->text(), QStringLiteral("7"));
    QCOMPARE(panel->resultState(), LineResultState::Current);
    QCOMPARE(panel->segments().at(0).D_暴雨强度_lsha, intensityAt7);
}

// A city whose formula has set return periods puts its first period into P
// when chosen: the choice and what it set are one step, and undoing it puts
// the place, the formula and P back together.
void TestWindowInputUndo::aChoiceAndWhatItSetsAreOneStep()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    auto *repeatYear = window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear"));
    auto *formula = window->findChild<QComboBox *>(QStringLiteral("ComboBoxFormulaInCity"));
    const QString formulaShown = formula->currentText();
    const auto choose = [&window](const char *box, const QString &name) {
        auto *place = window->findChild<QComboBox *>(QString::fromLatin1(box));
        const int index = place->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        place->setCurrentIndex(index);
        emit place->activated(index);
        QCoreApplication::processEvents();
    };
    choose("cbb_Province", QStringLiteral("广东"));
    choose("cbb_City", QStringLiteral("深圳东部(分重现期)"));
    auto *periods = window->findChild<QComboBox *>(QStringLiteral("ComboBoxRepeatYear"));
    QVERIFY(periods->isVisible());
    QVERIFY(repeatYear->text() != QStringLiteral("3.00"));
    QCOMPARE(panel->undoStack()->count(), 2);
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 修改省市"));
    // A period picked from the list is P's step; undone, the list shows the one before.
    const QString first = periods->currentText();
    QVERIFY(periods->count() > 1);
    periods->setFocus();
    QTest::keyClick(periods, Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE(repeatYear->text(), periods->currentText());
    QCOMPARE(panel->undoAction()->text(), QStringLiteral("撤销 修改重现期P"));
    panel->undoAction()->trigger();
    QCOMPARE(periods->currentText(), first);
    QCOMPARE(repeatYear->text(), first);
    panel->undoAction()->trigger();
    panel->undoAction()->trigger();
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("cbb_City"))->currentText(), QStringLiteral("天津"));
    QCOMPARE(formula->currentText(), formulaShown);
    QCOMPARE(repeatYear->text(), QStringLiteral("3.00"));
    QVERIFY(repeatYear->isVisible());
    QCOMPARE(panel->resultState(), LineResultState::Current);
}

// While another calculation is shown, P is that calculation's: typing it
// makes no step of the line.
void TestWindowInputUndo::onlyWhileTheLineIsShown()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    QTest::mouseClick(window->findChild<QRadioButton *>(QStringLiteral("RadioButton3")), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    changeAsTheUser(window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear")));
    QTest::mouseClick(window->findChild<QRadioButton *>(QStringLiteral("RadioButton4")), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(panel->undoStack()->count(), 0);
    // Back with the line, the next change starts from what the controls hold now.
    auto *t1 = window->findChild<QLineEdit *>(QStringLiteral("EditStormTime"));
    const QString shown = t1->text();
    auto *repeatYear = window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear"));
    const QString period = repeatYear->text();
    changeAsTheUser(t1);
    panel->undoAction()->trigger();
    QCOMPARE(t1->text(), shown);
    QCOMPARE(repeatYear->text(), period);
}

// Loading a line sets the window's inputs to the file's: the history of the
// line before does not lead there, and starts again.
void TestWindowInputUndo::loadStartsANewHistory()
{
    const auto window = startWindow();
    DetailCalcPanel *panel = computedLine(*window);
    auto *repeatYear = window->findChild<QLineEdit *>(QStringLiteral("EditRepeatYear"));
    changeAsTheUser(repeatYear);
    QVERIFY(panel->undoAction()->isEnabled());
    QVERIFY(panel->loadFrom(writeDataFile(QStringLiteral("other.txt"), QStringLiteral("5"))));
    QCoreApplication::processEvents();
    QCOMPARE(repeatYear->text(), QStringLiteral("5.00"));
    QCOMPARE(panel->undoStack()->count(), 0);
    QVERIFY(!panel->undoAction()->isEnabled());
    // The next change starts from the file's inputs.
    changeAsTheUser(repeatYear);
    panel->undoAction()->trigger();
    QCOMPARE(repeatYear->text(), QStringLiteral("5.00"));
    QCOMPARE(panel->resultState(), LineResultState::Current);
}

QTEST_MAIN(TestWindowInputUndo)
#include "tst_windowinputundo.moc"
