#include "catalogue/hintrefresher.h"

#include <QApplication>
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
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("text changed") << false << "公式一" << "公式二";
    QTest::newRow("text unchanged") << false << "公式一" << "公式一";
    QTest::newRow("text emptied: hint hidden") << false << "公式一" << "";
    QTest::newRow("parent's hint changed") << true << "输入首字母搜索" << "北京";
}

void TestHintRefresher::shownHintFollowsItsText()
{
    QFETCH(bool, hintOnParent);
    QFETCH(QString, before);
    QFETCH(QString, after);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *control = new QPushButton(QStringLiteral("控件"), &window);
    layout->addWidget(control);
    QWidget *withHint = hintOnParent ? static_cast<QWidget *>(&window) : control;
    withHint->setToolTip(before);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    restPointerOn(control);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), before);

    withHint->setToolTip(after);
    if (after.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 3 * HintRefresher::refreshInterval_ms + 500);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), after, 3 * HintRefresher::refreshInterval_ms + 500);
    QVERIFY(QToolTip::isVisible());
}

QTEST_MAIN(TestHintRefresher)
#include "tst_hintrefresher.moc"
