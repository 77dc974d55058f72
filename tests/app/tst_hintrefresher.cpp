#include "catalogue/hintrefresher.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

// A hint shown for a control follows changes of its text while it is shown.
class TestHintRefresher final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void shownHintFollowsItsText_data();
    void shownHintFollowsItsText();

private:
    HintRefresher m_refresher;
};

namespace {

// Asks for the hint at the middle of a control, as resting the pointer does.
void restPointerOn(QWidget *widget)
{
    const QPoint local = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
}

} // namespace

void TestHintRefresher::initTestCase()
{
    qApp->installEventFilter(&m_refresher);
}

void TestHintRefresher::cleanup()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestHintRefresher::shownHintFollowsItsText_data()
{
    QTest::addColumn<bool>("hintOnParent");  // the control has no hint; its parent's is shown
    QTest::addColumn<bool>("closedFirst");   // the hint is closed (a key) before the text changes
    QTest::addColumn<bool>("pointerStays");  // the pointer rests on the control meanwhile
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");      // empty: no hint on view

    QTest::newRow("text changed") << false << false << true << "公式一" << "公式二" << "公式二";
    QTest::newRow("text unchanged") << false << false << true << "公式一" << "公式一" << "公式一";
    QTest::newRow("text emptied: hint hidden") << false << false << true << "公式一" << "" << "";
    QTest::newRow("parent's hint changed") << true << false << true << "输入首字母搜索" << "北京" << "北京";
    QTest::newRow("closed, changed, pointer rests: shown again") << false << true << true << "公式一" << "公式二"
                                                                << "公式二";
    QTest::newRow("closed, unchanged: stays closed") << false << true << true << "公式一" << "公式一" << "";
    QTest::newRow("closed, changed, pointer gone: stays closed") << false << true << false << "公式一" << "公式二"
                                                                << "";
}

void TestHintRefresher::shownHintFollowsItsText()
{
    QFETCH(bool, hintOnParent);
    QFETCH(bool, closedFirst);
    QFETCH(bool, pointerStays);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *control = new QPushButton(QStringLiteral("控件"), &window);
    layout->addWidget(control);
    layout->addWidget(new QPushButton(QStringLiteral("别处"), &window));
    QWidget *withHint = hintOnParent ? static_cast<QWidget *>(&window) : control;
    withHint->setToolTip(before);
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(control->mapToGlobal(control->rect().center()));

    restPointerOn(control);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), before);
    if (closedFirst) {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }
    if (!pointerStays)
        QCursor::setPos(window.mapToGlobal(QPoint(window.width() + 50, window.height() + 50)));

    withHint->setToolTip(after);
    const int settle_ms = 3 * HintRefresher::refreshInterval_ms + 500;
    if (shown.isEmpty()) {
        QTest::qWait(settle_ms);
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), shown, settle_ms);
    QVERIFY(QToolTip::isVisible());
}

QTEST_MAIN(TestHintRefresher)
#include "tst_hintrefresher.moc"
