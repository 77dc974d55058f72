#include "frame/gbkcodec.h"
#include "frame/tformstormcalc.h"

#include "testhttpserver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Runs the action on the next modal dialog of that class once it is open.
void whenModal(const char *className, const std::function<void(QWidget *)> &action)
{
    QTimer::singleShot(50, [className, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits(className)) {
            whenModal(className, action);
            return;
        }
        action(modal);
    });
}

void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr)
{
    whenModal("QMessageBox", [button, text](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

// Fills the formula dialog's edits that are named and confirms it.
void fillFormulaDialog(const QList<QPair<QString, QString>> &texts)
{
    whenModal("TFormAddModifyFormula", [texts](QWidget *dialog) {
        for (const auto &[name, text] : texts)
            dialog->findChild<QLineEdit *>(name)->setText(text);
        dialog->findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
    });
}

QStringList userFormulaLines(const QString &appDir)
{
    QFile file(QDir(appDir).filePath(QStringLiteral("自定义暴雨强度公式.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = decodeGbk(file.readAll()).text.split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    return lines;
}

const QList<QPair<QString, QString>> newFormula{
    {"EditProvince", "测试省"}, {"EditCity", "测试市"}, {"Edit_a1_1", "2011"},
    {"Edit_c_1", "0.811"},      {"Edit_b_1", "8"},      {"Edit_n_1", "0.711"},
};

} // namespace

class TestFormulaMaintenance final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void addModifyAndDeleteThroughTheWindow();
    void sharingPostsAfterTheSave_data();
    void sharingPostsAfterTheSave();
    void shareAnswerIsShownAsSent();

private:
    std::unique_ptr<TFormStormCalc> startWindow();
    QComboBox *box(const char *name) const;

    QTemporaryDir m_configDir;
    std::unique_ptr<QTemporaryDir> m_appDir;
    TFormStormCalc *m_window = nullptr;
};

void TestFormulaMaintenance::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configDir.path()));
}

void TestFormulaMaintenance::init()
{
    QDir(m_configDir.path()).removeRecursively();
    m_appDir = std::make_unique<QTemporaryDir>();
}

std::unique_ptr<TFormStormCalc> TestFormulaMaintenance::startWindow()
{
    auto window = std::make_unique<TFormStormCalc>(m_appDir->path());
    window->show();
    if (!QTest::qWaitFor([&] { return window->isStarted(); }, 10000))
        qFatal("the main window did not start");
    m_window = window.get();
    return window;
}

QComboBox *TestFormulaMaintenance::box(const char *name) const
{
    return m_window->findChild<QComboBox *>(QString::fromLatin1(name));
}

void TestFormulaMaintenance::addModifyAndDeleteThroughTheWindow()
{
    const auto window = startWindow();

    fillFormulaDialog(newFormula);
    window->findChild<QAction *>(QStringLiteral("Menu_AddFormula"))->trigger();
    QCOMPARE(userFormulaLines(m_appDir->path()), QStringList{"50001|测试省|测试市|4369|2011|0.811||8|0.711"});
    QCOMPARE(box("cbb_Province")->currentText(), QStringLiteral("测试省"));
    QCOMPARE(box("cbb_City")->currentText(), QStringLiteral("测试市"));
    QCOMPARE(box("ComboBoxFormulaInCity")->currentText(), QStringLiteral("公式一 自定义"));
    QVERIFY(window->memoText().contains(QStringLiteral("2011")));

    fillFormulaDialog({{"Edit_a1_1", "3000"}});
    window->findChild<QAction *>(QStringLiteral("Menu_ModifyFormula"))->trigger();
    QCOMPARE(userFormulaLines(m_appDir->path()), QStringList{"50001|测试省|测试市|4369|3000|0.811||8|0.711"});
    QCOMPARE(box("ComboBoxFormulaInCity")->currentText(), QStringLiteral("公式一 自定义"));
    QVERIFY(window->memoText().contains(QStringLiteral("3000")));

    QString question;
    answerMessageBox(QMessageBox::Ok, &question);
    window->findChild<QAction *>(QStringLiteral("Menu_DelCurrentFormula"))->trigger();
    QVERIFY2(question.startsWith(QStringLiteral("即将删除\"测试省-测试市 公式一 自定义\"\r\n")), qPrintable(question));
    QCOMPARE(userFormulaLines(m_appDir->path()), QStringList{});
    QCOMPARE(box("cbb_Province")->findText(QStringLiteral("测试省")), -1);
}

void TestFormulaMaintenance::sharingPostsAfterTheSave_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("answer shown") << 200 << "已收到";
    QTest::newRow("HTTP error, formula kept") << 500 << "出错：";
}

void TestFormulaMaintenance::sharingPostsAfterTheSave()
{
    QFETCH(int, status);
    QFETCH(QString, message);

    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(status, message.toUtf8());
    QDir().mkpath(m_configDir.filePath(QStringLiteral("raincove/Pluvix")));
    QFile options(m_configDir.filePath(QStringLiteral("raincove/Pluvix/options.ini")));
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write("[OPTIONS]\r\n\xE4\xB8\x8A\xE4\xBC\xA0\xE5\x9C\xB0\xE5\x9D\x80="  // 上传地址
                  + server.url(QStringLiteral("/upload.php")).toEncoded() + "\r\n");
    options.close();
    const auto window = startWindow();

    fillFormulaDialog(newFormula);
    QString shown;
    answerMessageBox(QMessageBox::Ok, &shown);
    window->findChild<QAction *>(QStringLiteral("Menu_AddFormula"))->trigger();
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(userFormulaLines(m_appDir->path()).size(), 1);
    QCOMPARE(box("ComboBoxFormulaInCity")->currentText(), QStringLiteral("公式一 自定义"));
}

// A server answer with markup in it is shown as its characters, not
// rendered: the user reads what the server said.
void TestFormulaMaintenance::shareAnswerIsShownAsSent()
{
    TestHttpServer server;
    QVERIFY(server.listen());
    const QString answer = QStringLiteral("<b>已收到</b><img src=\"x.png\">");
    server.setAnswer(200, answer.toUtf8());
    QDir().mkpath(m_configDir.filePath(QStringLiteral("raincove/Pluvix")));
    QFile options(m_configDir.filePath(QStringLiteral("raincove/Pluvix/options.ini")));
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write("[OPTIONS]\r\n\xE4\xB8\x8A\xE4\xBC\xA0\xE5\x9C\xB0\xE5\x9D\x80="  // 上传地址
                  + server.url(QStringLiteral("/upload.php")).toEncoded() + "\r\n");
    options.close();
    const auto window = startWindow();

    fillFormulaDialog(newFormula);
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QString caption;
    whenModal("QMessageBox", [&](QWidget *modal) {
        auto *box = static_cast<QMessageBox *>(modal);
        shown = box->text();
        format = box->textFormat();
        caption = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    window->findChild<QAction *>(QStringLiteral("Menu_AddFormula"))->trigger();
    QCOMPARE(shown, answer);
    QCOMPARE(caption, QStringLiteral("信息"));
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestFormulaMaintenance)
#include "tst_formulamaintenance.moc"
