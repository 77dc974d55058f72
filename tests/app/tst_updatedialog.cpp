#include "localhttpserver.h"
#include "update/tformupdate.h"
#include "updatefixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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
        return {[this](QMessageBox::Icon, const QString &caption, const QString &text) {
                    messages.append(caption + QStringLiteral(": ") + text);
                },
                [this](const QString &program, const QString &) {
                    started.append(program);
                    return true;
                },
                [this] { ++ended; }};
    }
};

} // namespace

class TestUpdateDialog final : public QObject
{
    Q_OBJECT

private slots:
    void noAddressContactsNothing();
    void check_data();
    void check();
    void upgradeInstallsStartsAndEnds();
    void cancelDuringTheDownloadChangesNothing();
};

void TestUpdateDialog::noAddressContactsNothing()
{
    Watch watch;
    QCOMPARE(CheckForUpdate(nullptr, QStringLiteral("  "), QDir::tempPath(), watch.hooks()), nullptr);
    QCOMPARE(watch.messages.size(), 1);
    QVERIFY(watch.messages.first().startsWith(QStringLiteral("提示: 没有设置更新地址")));
}

void TestUpdateDialog::check_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("upgrade");

    QTest::newRow("same version") << QByteArray("2.24\r\nhttp://127.0.0.1/u.zip\r\n@@@@") << "提示: 已经是最新版本了"
                                  << false << "" << false;
    QTest::newRow("newer") << QByteArray("2.3\r\nhttp://127.0.0.1/u.zip\r\n修正了计算\r\n新增了城市@@@@") << ""
                           << true << "修正了计算\n新增了城市" << true;
    QTest::newRow("no marker") << QByteArray("2.3\r\nhttp://127.0.0.1/u.zip") << "错误: 出错：更新信息无效：没有结束标记“@@@@”"
                               << true << "已经是最新版本" << false;
}

void TestUpdateDialog::check()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(bool, shown);
    QFETCH(QString, memo);
    QFETCH(bool, upgrade);

    LocalHttpServer server;
    server.setResponse(endpointPath, body);
    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, server.url(endpointPath), QDir::tempPath(), watch.hooks());
    QVERIFY(dialog);
    QTRY_VERIFY(!dialog || dialog->isVisible() || !watch.messages.isEmpty());
    QTRY_VERIFY(!dialog || dialog->isVisible());  // a dialog not shown is deleted
    QCOMPARE(watch.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(!dialog.isNull(), shown);
    if (!dialog)
        return;
    QCOMPARE(dialog->windowTitle(), QStringLiteral("自动升级"));
    QCOMPARE(dialog->whatNewMemo()->toPlainText(), memo);
    QCOMPARE(dialog->upgradeButton()->isEnabled(), upgrade);
    dialog->cancelButton()->click();
    QTRY_VERIFY(dialog.isNull());
}

void TestUpdateDialog::upgradeInstallsStartsAndEnds()
{
    QTemporaryDir dir;
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"pluvix", "old"}, {"update-keys.txt", keys.publicKeyBase64()}}));
    const QByteArray zip = makeZipArchive({{"update.ini", "pluvix\r\n"}, {"pluvix", "new", ArchiveEntry::Kind::File, true}});
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.3|" + server.url("/u.zip").toUtf8() + "|新版本@@@@");
    server.setResponse("/u.zip", zip);
    server.setResponse("/u.zip.sig", keys.sign(zip));

    Watch watch;
    QPointer<TFormUpdate> dialog = CheckForUpdate(nullptr, server.url(endpointPath), dir.path(), watch.hooks());
    QTRY_VERIFY(dialog && dialog->isVisible());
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
    QTRY_VERIFY(dialog && dialog->isVisible());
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

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
