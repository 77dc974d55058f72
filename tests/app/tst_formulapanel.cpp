#include "catalogue/formulapanel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestFormulaPanel final : public QObject
{
    Q_OBJECT

private slots:
    void childrenAndFonts();
    void labelsSet_data();
    void labelsSet();
    void resizeSetsHalfWidth_data();
    void resizeSetsHalfWidth();
    void tableValueHidesFormula();
    void rightClickOnLabels_data();
    void rightClickOnLabels();
};

namespace {

const FormulaLabels styleOne{QStringLiteral("q="), QStringLiteral("2011(1+0.811lgP)"), QStringLiteral("(t+8)"),
                             QStringLiteral("0.711"), QStringLiteral("(L/s.ha)")};

QLabel *label(const FormulaPanel &panel, const char *name)
{
    return panel.findChild<QLabel *>(QLatin1String(name));
}

int advance(const QLabel *label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

} // namespace

void TestFormulaPanel::childrenAndFonts()
{
    FormulaPanel panel;
    QCOMPARE(panel.objectName(), QStringLiteral("PanelFormula"));
    QCOMPARE(panel.sizeHint(), QSize(247, 49));
    QVERIFY(panel.findChild<QWidget *>(QStringLiteral("PanelMid")));
    for (const char *name : {"LabelFormulaLeft", "LabelFormulaRight", "LabelFormulaTop", "LabelFormulaBottom1"}) {
        QVERIFY2(label(panel, name), name);
        QCOMPARE(label(panel, name)->font().pixelSize(), 14);
    }
    QCOMPARE(label(panel, "LabelFormulaBottom2")->font().pixelSize(), 11);
    QCOMPARE(panel.font().pixelSize(), 14);
    QCOMPARE(panel.font().families().constFirst(), QStringLiteral("宋体"));
    QCOMPARE(label(panel, "LabelFormulaTop")->font().families().constFirst(), QStringLiteral("微软雅黑"));
}

void TestFormulaPanel::labelsSet_data()
{
    QTest::addColumn<FormulaLabels>("labels");
    QTest::newRow("style one") << styleOne;
    QTest::newRow("style two, negative b")
        << FormulaLabels{QStringLiteral("i="), QStringLiteral("12.5+10.36lnP"), QStringLiteral("(t-2)"),
                         QStringLiteral("0.69"), QStringLiteral("(mm/min)")};
    QTest::newRow("exponent wider than numerator")
        << FormulaLabels{QStringLiteral("q="), QStringLiteral("167"), QStringLiteral("(t+12.5)"),
                         QStringLiteral("0.711+0.12lgP"), QStringLiteral("(L/s.ha)")};
    QTest::newRow("empty fraction") << FormulaLabels{QStringLiteral("q="), {}, {}, {}, QStringLiteral("(L/s.ha)")};
}

void TestFormulaPanel::labelsSet()
{
    QFETCH(FormulaLabels, labels);
    FormulaPanel panel;
    panel.resize(300, 49);
    panel.setFormulaLabels(labels);

    QLabel *left = label(panel, "LabelFormulaLeft");
    QLabel *top = label(panel, "LabelFormulaTop");
    QLabel *bottom1 = label(panel, "LabelFormulaBottom1");
    QLabel *bottom2 = label(panel, "LabelFormulaBottom2");
    QLabel *right = label(panel, "LabelFormulaRight");
    QCOMPARE(left->text(), labels.left);
    QCOMPARE(top->text(), labels.top);
    QCOMPARE(bottom1->text(), labels.bottom1);
    QCOMPARE(bottom2->text(), labels.bottom2);
    QCOMPARE(right->text(), labels.right);

    // Base and exponent centred under the numerator, the fraction dropped
    // toward zero.
    const int w1 = advance(bottom1);
    const int w2 = advance(bottom2);
    QCOMPARE(bottom1->width(), (top->width() - w1 - w2) / 2 + w1);
    QCOMPARE(bottom2->x(), bottom1->x() + bottom1->width());
    // The symbol and unit keep their texts whole, 2 pixels from the middle.
    QWidget *mid = panel.findChild<QWidget *>(QStringLiteral("PanelMid"));
    QVERIFY(left->width() >= advance(left));
    QVERIFY(right->width() >= advance(right));
    QCOMPARE(mid->x(), left->x() + left->width() + 2);
    QCOMPARE(right->x(), mid->x() + mid->width() + 2);
    QCOMPARE(top->width(), mid->width() - 2);
}

void TestFormulaPanel::resizeSetsHalfWidth_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("design size") << QSize(247, 49);
    QTest::newRow("wider, odd height") << QSize(401, 55);
}

void TestFormulaPanel::resizeSetsHalfWidth()
{
    QFETCH(QSize, size);
    FormulaPanel panel;
    panel.setFormulaLabels(styleOne);
    panel.resize(size);
    QApplication::sendPostedEvents();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    QWidget *mid = panel.findChild<QWidget *>(QStringLiteral("PanelMid"));
    QCOMPARE(label(panel, "LabelFormulaTop")->height(), size.height() / 2 - 1);
    QCOMPARE(label(panel, "LabelFormulaBottom1")->width(), mid->width() / 2);
    QCOMPARE(label(panel, "LabelFormulaBottom1")->y(), size.height() / 2 - 1 + 2);

    // A new formula centres again; the last rule applied holds.
    panel.setFormulaLabels(styleOne);
    const int w1 = advance(label(panel, "LabelFormulaBottom1"));
    const int w2 = advance(label(panel, "LabelFormulaBottom2"));
    QCOMPARE(label(panel, "LabelFormulaBottom1")->width(),
             (label(panel, "LabelFormulaTop")->width() - w1 - w2) / 2 + w1);
}

void TestFormulaPanel::tableValueHidesFormula()
{
    FormulaPanel panel;
    panel.setFormulaLabels(styleOne);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QWidget *mid = panel.findChild<QWidget *>(QStringLiteral("PanelMid"));
    QWidget *const formulaParts[] = {label(panel, "LabelFormulaLeft"), label(panel, "LabelFormulaRight"), mid};

    panel.showTableValue(QStringLiteral("q = 312.5 (L/s.ha)"));
    QCOMPARE(panel.caption(), QStringLiteral("q = 312.5 (L/s.ha)"));
    for (QWidget *part : formulaParts)
        QVERIFY2(!part->isVisible(), qPrintable(part->objectName()));

    panel.showFormula();
    QVERIFY(panel.caption().isEmpty());
    for (QWidget *part : formulaParts)
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
    QCOMPARE(label(panel, "LabelFormulaTop")->text(), styleOne.top);
}

void TestFormulaPanel::rightClickOnLabels_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"LabelFormulaLeft", "LabelFormulaTop", "LabelFormulaBottom1", "LabelFormulaBottom2",
                             "LabelFormulaRight"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestFormulaPanel::rightClickOnLabels()
{
    QFETCH(QString, name);
    FormulaPanel panel;
    panel.setFormulaLabels(styleOne);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy spy(&panel, &FormulaPanel::contextMenuRequested);

    QLabel *target = panel.findChild<QLabel *>(name);
    const QPoint local(target->width() / 2, target->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &event);

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), target->mapToGlobal(local));
}

QTEST_MAIN(TestFormulaPanel)

#include "tst_formulapanel.moc"
