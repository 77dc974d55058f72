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
    void checkAnswerIsBounded_data();
    void checkAnswerIsBounded();
    void downloadIsBounded_data();
    void downloadIsBounded();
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

void TestUpdateClient::checkAnswerIsBounded_data()
{
    QTest::addColumn<QString>("kind");  // how the server sends its answer
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");  // empty: the check succeeds

    const QByteArray answer("2.3|http://127.0.0.1/u.zip|新版本@@@@");
    const QByteArray longAnswer = answer + QByteArray(9000, 'x');
    QTest::newRow("short answer") << "announced" << answer << "";
    QTest::newRow("answer at the limit") << "announced" << answer + QByteArray(8192 - answer.size(), 'x') << "";
    QTest::newRow("long answer announced") << "announced" << longAnswer
                                           << "更新信息过长（超过8 KB），不是有效的更新信息";
    QTest::newRow("long answer unannounced") << "unannounced" << longAnswer
                                             << "更新信息过长（超过8 KB），不是有效的更新信息";
    // 200 MB announced: refused from the headers, nothing of the body is read.
    QTest::newRow("huge answer announced") << "huge" << QByteArray("2.3|") << "更新信息过长（超过8 KB），不是有效的更新信息";
    // One byte every 100 ms: never 30 s without data, but past the deadline.
    QTest::newRow("trickling answer") << "trickling" << answer << "连接超时（服务器在1秒内没有传送完毕）";
}

void TestUpdateClient::checkAnswerIsBounded()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    LocalHttpServer server;
    const QString path = QStringLiteral("/update.php");
    if (kind == QLatin1String("unannounced"))
        server.setUnannounced(path, body);
    else if (kind == QLatin1String("huge"))
        server.setStalling(path, 200LL * 1024 * 1024, body);
    else if (kind == QLatin1String("trickling"))
        server.setTrickling(path, body, 100);
    else
        server.setResponse(path, body);
    UpdateClient client;
    UpdateClient::Limits limits;
    limits.answerDeadline_ms = 1000;
    client.setLimits(limits);
    QSignalSpy checked(&client, &UpdateClient::checked);
    QSignalSpy failed(&client, &UpdateClient::failed);
    client.check(server.url(path), QStringLiteral("2.24"));
    QTRY_VERIFY_WITH_TIMEOUT(checked.size() + failed.size() == 1, 10000);
    QTest::qWait(50);
    QCOMPARE(checked.size() + failed.size(), 1);
    QCOMPARE(failed.isEmpty() ? QString() : failed.first().first().toString(), error);
    QVERIFY(!client.isBusy());
}

void TestUpdateClient::downloadIsBounded_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("archiveBytes");
    QTest::addColumn<QString>("error");

    QTest::newRow("archive within the limit") << "announced" << 50000 << "";
    QTest::newRow("archive at the limit") << "announced" << 65536 << "";
    QTest::newRow("larger archive announced") << "announced" << 65537 << "无法下载升级包：升级包超过64 KB";
    QTest::newRow("larger archive unannounced") << "unannounced" << 200000 << "无法下载升级包：升级包超过64 KB";
    QTest::newRow("huge archive announced") << "huge" << 0 << "无法下载升级包：升级包超过64 KB";
    QTest::newRow("trickling archive") << "trickling" << 1000
                                       << "无法下载升级包：连接超时（服务器在1秒内没有传送完毕）";
    QTest::newRow("long signature") << "long signature" << 100 << "升级包的签名文件格式错误";
}

void TestUpdateClient::downloadIsBounded()
{
    QFETCH(QString, kind);
    QFETCH(int, archiveBytes);
    QFETCH(QString, error);

    LocalHttpServer server;
    const QByteArray archive(archiveBytes, 'z');
    const QString path = QStringLiteral("/u.zip");
    server.setResponse(path + ".sig", kind == QLatin1String("long signature") ? QByteArray(2000, 'A') : "c2ln\n");
    if (kind == QLatin1String("unannounced"))
        server.setUnannounced(path, archive);
    else if (kind == QLatin1String("huge"))
        server.setStalling(path, 300LL * 1024 * 1024, QByteArray(1000, 'z'));
    else if (kind == QLatin1String("trickling"))
        server.setTrickling(path, archive, 100);
    else
        server.setResponse(path, archive);
    UpdateClient client;
    UpdateClient::Limits limits;
    limits.archiveBytes = 65536;
    limits.archiveDeadline_ms = 1000;
    client.setLimits(limits);
    QSignalSpy downloaded(&client, &UpdateClient::downloaded);
    QSignalSpy failed(&client, &UpdateClient::failed);
    QSignalSpy progress(&client, &UpdateClient::progress);
    client.download(server.url(path));
    QTRY_VERIFY_WITH_TIMEOUT(downloaded.size() + failed.size() == 1, 10000);
    QTest::qWait(50);
    QCOMPARE(downloaded.size() + failed.size(), 1);
    QCOMPARE(failed.isEmpty() ? QString() : failed.first().first().toString(), error);
    if (!error.isEmpty()) {
        QVERIFY(client.archiveFileName().isEmpty());  // the partial file is gone
        if (kind == QLatin1String("huge"))
            QVERIFY(progress.isEmpty());  // refused from the headers
        for (const QList<QVariant> &step : std::as_const(progress))
            QVERIFY(step.at(0).toLongLong() <= limits.archiveBytes);
        return;
    }
    QFile file(client.archiveFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), archive);
}

QTEST_GUILESS_MAIN(TestUpdateClient)
#include "tst_updateclient.moc"
