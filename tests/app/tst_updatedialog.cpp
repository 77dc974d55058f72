#include "localhttpserver.h"
#include "testhttpserver.h"
#include "update/tformupdate.h"
#include "update/updaterecord.h"
#include "update/updaterecoverynote.h"
#include "updatefixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString endpointPath = QStringLiteral("/zb_users/upload/imbrix/update.php");

// What the dialog said and did, instead of message boxes and processes.
struct Watch
{
    QStringList messages;  // "caption: text"
    QStringList started;
    int ended = 0;

    UpdateDialogHooks hooks()
    {
        UpdateClient::Limits limits;
        limits.answerDeadline_ms = 1000;
        limits.archiveDeadline_ms = 1000;
        return {[this](QMessageBox::Icon, const QString &caption, const QString &text) {
                    messages.append(caption + QStringLiteral(": ") + text);
                },
                [this](const QString &program, const QString &) {
                    started.append(program);
                    return true;
                },
                [this] { ++ended; },
                limits};
    }
};

// True while the dialog says that its check runs.
bool checking(const TFormUpdate *dialog)
{
    return dialog && dialog->whatNewMemo()->toPlainText() == QStringLiteral("正在检查更新，请稍候…");
}

} // namespace

class TestUpdateDialog final : public QObject
{
    Q_OBJECT

private slots:
    void noAddressContactsNothing();
    void installedProgramIsLeftToThePackageManager();
    void check_data();
    void check();
    void runningCheckShowsItselfAndCancels();
    void dialogNeverBlocksTheMainWindow();
    void secondCheckRaisesTheOpenDialog();
    void unreadableRecordBoxSetsItAside();
    void errorBoxIsShownOnce_data();
    void errorBoxIsShownOnce();
    void upgradeInstallsStartsAndEnds();
    void cancelDuringTheDownloadChangesNothing();
    void serverTextInABoxIsNotMarkup();
};

void TestUpdateDialog::noAddressContactsNothing()
{
    Watch watch;
    QCOMPARE(CheckForUpdate(nullptr, QStringLiteral("  "), QDir::tempPath(), watch.hooks()), nullptr);
    QCOMPARE(watch.messages.size(), 1);
    QVERIFY(watch.messages.first().startsWith(QStringLiteral("提示: 没有设置更新地址")));
}

// An installed program (bin beside share/pluvix) is updated by its package
// manager: no dialog and no request, even with an address set.
void TestUpdateDialog::installedProgramIsLeftToThePackageManager()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
    QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/pluvix"))));
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setAnswer(200, QByteArrayLiteral("{}"));
    Watch watch;
    QCOMPARE(CheckForUpdate(nullptr, server.url(endpointPath).toString(), prefix.filePath(QStringLiteral("bin")), watch.hooks()),
             nullptr);
    QCOMPARE(watch.messages.size(), 1);
    QVERIFY(watch.messages.first().startsWith(QStringLiteral("提示: ")));
    QVERIFY(watch.messages.first().contains(QStringLiteral("软件包管理器")));
    QTest::qWait(100);
    QVERIFY(server.requests().isEmpty());
}

void TestUpdateDialog::check_data()
{
    QTest::addColumn<QString>("kind");  // how the server answers
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("upgrade");

    const QString advice = QStringLiteral("\n\n请检查网络连接和设置中的更新地址，或稍后再试。");
    QTest::newRow("same version") << "answer" << QByteArray("2.24\r\nhttp://127.0.0.1/u.zip\r\n@@@@")
                                  << "提示: 已经是最新版本了" << false << "" << false;
    QTest::newRow("newer") << "answer" << QByteArray("2.3\r\nhttp://127.0.0.1/u.zip\r\n修正了计算\r\n新增了城市@@@@")
                           << "" << true << "修正了计算\n新增了城市" << true;
    // After a failure the memo says that the check failed and why, never
    // that the program is up to date.
    QTest::newRow("no marker") << "answer" << QByteArray("2.3\r\nhttp://127.0.0.1/u.zip")
                               << "错误: 出错：更新信息无效：没有结束标记“@@@@”" << true
                               << "检查更新失败：更新信息无效：没有结束标记“@@@@”" + advice << false;
    QTest::newRow("garbage answer") << "answer" << QByteArray("<html><body>维护中</body></html>")
                                    << "错误: 出错：更新信息无效：没有结束标记“@@@@”" << true
                                    << "检查更新失败：更新信息无效：没有结束标记“@@@@”" + advice << false;
    QTest::newRow("time-out") << "trickling" << QByteArray("2.3|http://127.0.0.1/u.zip|新@@@@")
                              << "错误: 出错：连接超时（服务器在1秒内没有传送完毕）" << true
                              << "检查更新失败：连接超时（服务器在1秒内没有传送完毕）" + advice << false;
    QTest::newRow("no server") << "closed" << QByteArray() << "错误: 出错：服务器拒绝连接（127.0.0.1）" << true
                               << "检查更新失败：服务器拒绝连接（127.0.0.1）" + advice << false;
    QTest::newRow("HTTP error") << "500" << QByteArray("oops") << "错误: 出错：服务器返回HTTP 500 Error" << true
                                << "检查更新失败：服务器返回HTTP 500 Error" + advice << false;
}

void TestUpdateDialog::check()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(bool, shown);
    QFETCH(QString, memo);
    QFETCH(bool, upgrade);

    LocalHttpServer server;
    QString endpoint = server.url(endpointPath);
    if (kind == QLatin1String("trickling"))
        server.setTrickling(endpointPath, body, 100);
    else if (kind == QLatin1String("500"))
        server.setResponse(endpointPath, body, 500);
    else
        server.setResponse(endpointPath, body);
    if (kind == QLatin1String("closed"))
        endpoint = QStringLiteral("http://127.0.0.1:%1%2").arg(TestHttpServer::closedPort()).arg(endpointPath);
    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, endpoint, QDir::tempPath(), watch.hooks());
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!checking(dialog), 10000);
    QTRY_VERIFY(!dialog || dialog->isVisible());  // a dialog not shown is deleted
    QCOMPARE(watch.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(!dialog.isNull(), shown);
    if (!dialog)
        return;
    QCOMPARE(dialog->windowTitle(), QStringLiteral("自动升级"));
    QCOMPARE(dialog->whatNewMemo()->toPlainText(), memo);
    QCOMPARE(dialog->upgradeButton()->isEnabled(), upgrade);
    QCOMPARE(dialog->progressBar()->maximum() > 0, true);  // no busy bar after the check
    dialog->cancelButton()->click();
    QTRY_VERIFY(dialog.isNull());
}

// While the check runs the dialog is on screen and says so, with a busy bar;
// "取消" ends the check silently.
void TestUpdateDialog::runningCheckShowsItselfAndCancels()
{
    LocalHttpServer server;
    server.setTrickling(endpointPath, "2.3|http://127.0.0.1/u.zip|新@@@@", 200);
    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, server.url(endpointPath), QDir::tempPath(), watch.hooks());
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(checking(dialog));
    QCOMPARE(dialog->progressBar()->maximum(), 0);  // busy
    QVERIFY(!dialog->upgradeButton()->isEnabled());
    QVERIFY(dialog->cancelButton()->isEnabled());
    QTest::qWait(300);
    QVERIFY(checking(dialog));
    dialog->cancelButton()->click();
    QTRY_VERIFY(dialog.isNull());
    QTest::qWait(1200);  // past the deadline of the cancelled check
    QCOMPARE(watch.messages, QStringList());
}

// The dialog is modeless: the main window's 退出 stays usable during the
// check and after a failure, and closing the main window ends the dialog.
void TestUpdateDialog::dialogNeverBlocksTheMainWindow()
{
    LocalHttpServer server;
    server.setTrickling(endpointPath, "2.3|http://127.0.0.1/u.zip|新@@@@", 100);
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(window, server.url(endpointPath), QDir::tempPath(), watch.hooks());
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!checking(dialog), 10000);  // the deadline fails it
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(window->close());
    QTRY_VERIFY(dialog.isNull());
}

void TestUpdateDialog::upgradeInstallsStartsAndEnds()
{
    QTemporaryDir dir;
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"pluvix", "old"}, {"update-keys.txt", keys.publicKeyBase64()}}));
    const QByteArray zip = makeZipArchive(
        {{"update.ini", "pluvix\r\n"}, releaseEntry("2.3"), {"pluvix", "new", ArchiveEntry::Kind::File, true}});
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.3|" + server.url("/u.zip").toUtf8() + "|新版本@@@@");
    server.setResponse("/u.zip", zip);
    server.setResponse("/u.zip.sig", keys.sign(zip));

    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, server.url(endpointPath), dir.path(), watch.hooks());
    QTRY_VERIFY(dialog && dialog->upgradeButton()->isEnabled());
    QProgressBar *bar = dialog->progressBar();
    dialog->upgradeButton()->click();
    QTRY_COMPARE(watch.started.size(), 1);
    QCOMPARE(bar->value(), bar->maximum());  // the install's steps end the bar full
    QCOMPARE(bar->maximum(), int(zip.size()) + 1000000);
    QTRY_COMPARE(watch.ended, 1);

    QCOMPARE(watch.messages.size(), 1);  // only the notice about protection software
    QVERIFY(watch.messages.first().startsWith(QStringLiteral("提示: 防护软件可能影响自动升级")));
    QCOMPARE(watch.started, QStringList{dir.filePath("pluvix")});
    QCOMPARE(snapshotFolder(dir.path()).value("pluvix"), QByteArray("new"));
    QTRY_VERIFY(dialog.isNull());
}

void TestUpdateDialog::cancelDuringTheDownloadChangesNothing()
{
    QTemporaryDir dir;
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"pluvix", "old"}, {"update-keys.txt", keys.publicKeyBase64()}}));
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.3|" + server.url("/u.zip").toUtf8() + "|新版本@@@@");
    server.setResponse("/u.zip.sig", "c2ln\n");
    server.setStalling("/u.zip", 5000000, QByteArray(100000, 'z'));
    const QMap<QString, QByteArray> before = snapshotFolder(dir.path());

    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, server.url(endpointPath), dir.path(), watch.hooks());
    QTRY_VERIFY(dialog && dialog->upgradeButton()->isEnabled());
    dialog->upgradeButton()->click();
    QTRY_VERIFY(dialog->progressBar()->value() > 0);
    QCOMPARE(dialog->progressBar()->maximum(), 5000000 + 1000000);
    dialog->cancelButton()->click();
    QTRY_VERIFY(dialog.isNull());
    QTest::qWait(100);

    QCOMPARE(watch.messages.size(), 1);  // the notice before the download, nothing after
    QCOMPARE(watch.ended, 0);
    QCOMPARE(snapshotFolder(dir.path()), before);
}

// 检查更新 clicked again while the dialog is open: one dialog, one check,
// one message.
void TestUpdateDialog::secondCheckRaisesTheOpenDialog()
{
    const QString endpoint = QStringLiteral("http://127.0.0.1:%1%2").arg(TestHttpServer::closedPort()).arg(endpointPath);
    QMainWindow window;
    window.show();
    Watch watch;
    QPointer<TFormUpdate> first = CheckForUpdate(&window, endpoint, QDir::tempPath(), watch.hooks());
    QVERIFY(first);
    QTRY_COMPARE(watch.messages.size(), 1);
    QPointer<TFormUpdate> second = CheckForUpdate(&window, endpoint, QDir::tempPath(), watch.hooks());
    QCOMPARE(second.data(), first.data());
    QTest::qWait(300);
    QCOMPARE(watch.messages.size(), 1);
    first->cancelButton()->click();
    QTRY_VERIFY(first.isNull());
    QPointer<TFormUpdate> third = CheckForUpdate(&window, endpoint, QDir::tempPath(), watch.hooks());
    QVERIFY(third);
    QTRY_COMPARE(watch.messages.size(), 2);
    third->cancelButton()->click();
}

// At a start that found an install record it cannot read, the box shows the
// record and 移到一旁 moves it, with the backup, out of the way.
void TestUpdateDialog::unreadableRecordBoxSetsItAside()
{
    QTemporaryDir dir;
    QVERIFY(writeFiles(dir.path(), {{"update/install-record.json", "{\"state\":\"repl"},
                                    {"update/backup/pluvix", "old program"}}));
    const QString note = recoverUnfinishedUpdate(dir.path());
    QVERIFY(note.startsWith(QStringLiteral("上次升级没有完成，且无法恢复：升级记录格式错误")));
    QStringList shown;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&shown] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            shown.append(box->text() + QLatin1Char('|') + box->detailedText());
            if (auto *aside = box->findChild<QPushButton *>(QStringLiteral("SetRecordAside")))
                aside->click();
            else
                box->accept();
        }
    });
    answer.start(20);
    showUpdateRecoveryNote(nullptr, dir.path(), note);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0), note + QStringLiteral("|升级记录的内容：\n{\"state\":\"repl"));
    QVERIFY2(shown.at(1).startsWith(QStringLiteral("升级记录及备份文件已移到")), qPrintable(shown.at(1)));
    QVERIFY(!QFileInfo::exists(dir.filePath("update/install-record.json")));
    QCOMPARE(recoverUnfinishedUpdate(dir.path()), QString());
}

// The program's own message boxes, not a test's hook: one box per error.
void TestUpdateDialog::errorBoxIsShownOnce_data()
{
    QTest::addColumn<QString>("failing");  // what goes wrong
    QTest::addColumn<QString>("text");
    QTest::newRow("check") << "check" << "出错：服务器拒绝连接（127.0.0.1）";
    QTest::newRow("download") << "download" << "出错：无法下载升级包的签名文件：服务器返回HTTP 404 Not Found";
    QTest::newRow("install") << "install" << "出错：升级包的签名无效，已拒绝安装";
    QTest::newRow("check too slow") << "slow" << "出错：连接超时（服务器在1秒内没有传送完毕）";
    QTest::newRow("answer too long") << "long" << "出错：更新信息过长（超过8 KB），不是有效的更新信息";
    QTest::newRow("archive too slow") << "slow archive" << "出错：无法下载升级包：连接超时（服务器在1秒内没有传送完毕）";
}

void TestUpdateDialog::errorBoxIsShownOnce()
{
    QFETCH(QString, failing);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"pluvix", "old"}, {"update-keys.txt", keys.publicKeyBase64()}}));
    const QByteArray zip = makeZipArchive(
        {{"update.ini", "pluvix\r\n"}, releaseEntry("2.3"), {"pluvix", "new", ArchiveEntry::Kind::File, true}});
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.3|" + server.url("/u.zip").toUtf8() + "|新版本@@@@");
    server.setResponse("/u.zip", zip);
    if (failing == QLatin1String("install"))
        server.setResponse("/u.zip.sig", keys.sign(zip + "!"));
    else if (failing == QLatin1String("download"))
        server.setResponse("/u.zip.sig", "gone", 404);
    else
        server.setResponse("/u.zip.sig", keys.sign(zip));
    if (failing == QLatin1String("slow"))
        server.setTrickling(endpointPath, "2.3|http://127.0.0.1/u.zip|新@@@@", 100);
    else if (failing == QLatin1String("long"))
        server.setResponse(endpointPath, QByteArray(9000, 'x'));
    else if (failing == QLatin1String("slow archive"))
        server.setTrickling("/u.zip", zip, 100);
    const QString endpoint = failing == QLatin1String("check")
                                 ? QStringLiteral("http://127.0.0.1:%1%2").arg(TestHttpServer::closedPort()).arg(endpointPath)
                                 : server.url(endpointPath);
    // Every box the dialog opens, counted as it is shown; the modal notice
    // before the download is answered at once.
    QStringList boxes;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&boxes] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible() || box->property("counted").toBool())
                continue;
            box->setProperty("counted", true);
            boxes.append(box->text());
            box->close();
        }
    });
    watcher.start(10);

    Watch watch;
    UpdateDialogHooks hooks = watch.hooks();
    hooks.message = nullptr;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, endpoint, dir.path(), hooks);
    QVERIFY(dialog);
    if (failing == QLatin1String("download") || failing == QLatin1String("install")
        || failing == QLatin1String("slow archive")) {
        QTRY_VERIFY(dialog && dialog->upgradeButton()->isEnabled());
        dialog->upgradeButton()->click();
    }
    QTRY_VERIFY2(boxes.contains(text), qPrintable(boxes.join(QLatin1Char('|'))));
    QTest::qWait(300);
    QCOMPARE(boxes.count(text), 1);
    QCOMPARE(boxes.filter(QStringLiteral("出错")).size(), 1);
    if (dialog)
        dialog->cancelButton()->click();
}

// The version the server sent is named in the error box as its characters;
// a box reading it as markup would render tags the server chose.
void TestUpdateDialog::serverTextInABoxIsNotMarkup()
{
    LocalHttpServer server;
    server.setResponse(endpointPath, "<b>2.3</b>|http://127.0.0.1/u.zip|新@@@@");
    QTemporaryDir dir;
    QPointer<QMessageBox> box;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&box] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<QMessageBox *>(widget); shown && shown->isVisible())
                box = shown;
        }
    });
    watcher.start(10);

    Watch watch;
    UpdateDialogHooks hooks = watch.hooks();
    hooks.message = nullptr;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, server.url(endpointPath), dir.path(), hooks);
    QVERIFY(dialog);
    QTRY_VERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("出错：更新信息中的版本号“<b>2.3</b>”不是数字"));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    box->close();
    if (dialog)
        dialog->cancelButton()->click();
}

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
