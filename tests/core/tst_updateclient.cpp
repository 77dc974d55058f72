#include "localhttpserver.h"
#include "update/updateclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

// The update's transfers against a server of the test's own on 127.0.0.1.
class TestUpdateClient final : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void addressesOtherThanHttpAreRefused_data();
    void addressesOtherThanHttpAreRefused();
    void downloadFetchesSignatureAndArchive();
    void missingSignatureStopsBeforeTheArchive();
    void cancelDuringTheDownloadIsSilent();
};

void TestUpdateClient::check_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QStringList>("news");
    QTest::addColumn<QString>("error");  // empty: the check succeeds

    QTest::newRow("same version") << QByteArray("2.24\r\nhttp://127.0.0.1/u.zip\r\n@@@@") << 200 << false
                                  << QStringList{""} << "";
    QTest::newRow("newer with two news lines")
        << QByteArray("2.3\r\nhttp://127.0.0.1/u.zip\r\n修正了计算\r\n新增了城市@@@@") << 200 << true
        << QStringList{"修正了计算", "新增了城市"} << "";
    QTest::newRow("no marker") << QByteArray("2.3\r\nhttp://127.0.0.1/u.zip") << 200 << false << QStringList{}
                               << "更新信息无效：没有结束标记“@@@@”";
    QTest::newRow("not found") << QByteArray("2.3|u@@@@") << 404 << false << QStringList{}
                               << "服务器返回HTTP 404 Not Found";
}

void TestUpdateClient::check()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, newer);
    QFETCH(QStringList, news);
    QFETCH(QString, error);

    LocalHttpServer server;
    const QString path = QStringLiteral("/zb_users/upload/imbrix/update.php");
    server.setResponse(path, body, status);
    UpdateClient client;
    QSignalSpy checked(&client, &UpdateClient::checked);
    QSignalSpy failed(&client, &UpdateClient::failed);
    client.check(server.url(path), QStringLiteral("2.24"));
    QTRY_VERIFY(checked.size() + failed.size() == 1);

    QCOMPARE(server.requestedPaths(), QStringList{path});
    QCOMPARE(server.lastHeader("User-Agent"), QByteArray("PluvionixUpdate"));
    if (!error.isEmpty()) {
        QCOMPARE(failed.first().first().toString(), error);
        return;
    }
    const UpdateInfo info = checked.first().first().value<UpdateInfo>();
    QCOMPARE(info.newer, newer);
    QCOMPARE(info.news, news);
}

void TestUpdateClient::addressesOtherThanHttpAreRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://127.0.0.1/update.php";
    QTest::newRow("no host") << "http:///update.php";
}

void TestUpdateClient::addressesOtherThanHttpAreRefused()
{
    QFETCH(QString, address);
    UpdateClient client;
    QSignalSpy failed(&client, &UpdateClient::failed);
    client.check(address, QStringLiteral("2.24"));
    QCOMPARE(failed.size(), 1);
    QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("地址无效")));
    client.download(address);
    QCOMPARE(failed.size(), 2);
}

void TestUpdateClient::downloadFetchesSignatureAndArchive()
{
    LocalHttpServer server;
    const QByteArray archive(200000, 'z');
    server.setResponse(QStringLiteral("/files/更新 2.3.zip"), archive);
    server.setResponse(QStringLiteral("/files/更新 2.3.zip.sig"), "c2lnbmF0dXJl\n");
    UpdateClient client;
    QSignalSpy downloaded(&client, &UpdateClient::downloaded);
    QSignalSpy failed(&client, &UpdateClient::failed);
    QSignalSpy progress(&client, &UpdateClient::progress);
    client.download(server.url(QStringLiteral("/files/更新 2.3.zip")));
    QTRY_VERIFY(downloaded.size() + failed.size() == 1);
    QVERIFY(failed.isEmpty());

    QCOMPARE(client.signatureText(), QByteArray("c2lnbmF0dXJl\n"));
    const QString fileName = client.archiveFileName();
    QVERIFY(fileName.startsWith(QDir::tempPath()));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), archive);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(archive.size()));
}

void TestUpdateClient::missingSignatureStopsBeforeTheArchive()
{
    LocalHttpServer server;
    server.setResponse(QStringLiteral("/u.zip"), "archive");
    UpdateClient client;
    QSignalSpy failed(&client, &UpdateClient::failed);
    client.download(server.url(QStringLiteral("/u.zip")));
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("无法下载升级包的签名文件：服务器返回HTTP 404 Not Found"));
    QCOMPARE(server.requestedPaths(), QStringList{"/u.zip.sig"});
    QVERIFY(client.archiveFileName().isEmpty());
}

void TestUpdateClient::cancelDuringTheDownloadIsSilent()
{
    LocalHttpServer server;
    server.setResponse(QStringLiteral("/u.zip.sig"), "c2ln\n");
    server.setStalling(QStringLiteral("/u.zip"), 10000000, QByteArray(100000, 'z'));
    UpdateClient client;
    QSignalSpy downloaded(&client, &UpdateClient::downloaded);
    QSignalSpy failed(&client, &UpdateClient::failed);
    QSignalSpy progress(&client, &UpdateClient::progress);
    client.download(server.url(QStringLiteral("/u.zip")));
    QTRY_VERIFY(!progress.isEmpty());
    const QString partial = client.archiveFileName();
    QVERIFY(QFileInfo::exists(partial));

    client.cancel();
    QVERIFY(!client.isBusy());
    QTest::qWait(200);
    QVERIFY(downloaded.isEmpty());
    QVERIFY(failed.isEmpty());
    QVERIFY(!QFileInfo::exists(partial));
}

QTEST_GUILESS_MAIN(TestUpdateClient)
#include "tst_updateclient.moc"
