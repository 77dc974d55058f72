#include "commandline.h"
#include "frame/programversion.h"
#include "localhttpserver.h"
#include "update/updateinstaller.h"
#include "updatefixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run runCli(const QStringList &arguments)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = CommandLine().run(arguments, out, err, QString());
    out.flush();
    err.flush();
    return run;
}

QJsonObject json(const Run &run)
{
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

QStringList texts(const QJsonValue &value)
{
    QStringList result;
    for (const QJsonValue &item : value.toArray())
        result.append(item.toString());
    return result;
}

const QString endpointPath = QStringLiteral("/zb_users/upload/imbrix/update.php");

} // namespace

class TestUpdateCommand final : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void applyInstalls();
    void applyRefusals_data();
    void applyRefusals();
    void applyWhenUpToDate();
    void serverTextIsPrintedWithoutControls_data();
    void serverTextIsPrintedWithoutControls();
    void unfinishedInstallIsRolledBackFirst();
    void unreadableRecordIsShownAndSetAside();
    void endpointMustBeAnHttpAddress_data();
    void endpointMustBeAnHttpAddress();
    void helpNamesEveryAction();
};

void TestUpdateCommand::check_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    QTest::newRow("newer") << QByteArray("2.3\r\nhttp://h/u.zip\r\n第一行\r\n第二行@@@@") << 0
                           << "{\"archive_url\":\"http://h/u.zip\",\"newer\":true,\"news\":[\"第一行\",\"第二行\"],"
                              "\"version\":\"2.3\"}\n";
    QTest::newRow("same") << QByteArray("2.24|http://h/u.zip@@@@") << 0
                          << "{\"archive_url\":\"http://h/u.zip\",\"newer\":false,\"news\":[],\"version\":\"2.24\"}\n";
    QTest::newRow("no marker") << QByteArray("2.3|http://h/u.zip") << 1 << "";
}

void TestUpdateCommand::check()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, output);

    LocalHttpServer server;
    server.setResponse(endpointPath, body);
    const Run run = runCli({"update", "check", "--endpoint", server.url(endpointPath), "--json"});
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, output);
    if (status != 0)
        QCOMPARE(run.err, QStringLiteral("出错：更新信息无效：没有结束标记“@@@@”\n"));
}

void TestUpdateCommand::applyInstalls()
{
    // The programs as the packed list of the running version names them.
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("pluvix.exe"), cli = QStringLiteral("pluvix-cli.exe");
#else
    const QString program = QStringLiteral("pluvix"), cli = QStringLiteral("pluvix-cli");
#endif
    const QByteArray list = program.toUtf8() + "\r\nres\\a.jpg\r\nnone.txt\r\nupdate.ini\r\n";
    QTemporaryDir dir;
    QVERIFY(writeFiles(dir.path(), {{program, "old"}, {cli, "old cli"}, {"user.txt", "mine"},
                                    {"release.txt", "version=2.24\r\n"}}));
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"update-keys.txt", "# the maker\n" + keys.publicKeyBase64() + "\n"}}));
    const QByteArray zip = makeZipArchive({
        {"update.ini", list},
        releaseEntry("2.25"),
        {program, "new", ArchiveEntry::Kind::File, true},
        {"res/a.jpg", "picture"},
    });
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.25|" + server.url("/u.zip").toUtf8() + "|新版本@@@@");
    server.setResponse("/u.zip", zip);
    server.setResponse("/u.zip.sig", keys.sign(zip));

    const Run run = runCli({"--app-dir", dir.path(), "update", "apply", "--endpoint", server.url(endpointPath), "--json"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    const QJsonObject result = json(run);
    QCOMPARE(texts(result.value("installed")), (QStringList{program, "res/a.jpg", "update.ini", "release.txt"}));
    QCOMPARE(texts(result.value("removed")), (QStringList{program, cli}));
    QCOMPARE(texts(result.value("skipped")), QStringList{"none.txt"});
    QCOMPARE(result.value("would_start").toString(), program);
    QCOMPARE(result.value("version").toString(), QStringLiteral("2.25"));
    const QMap<QString, QByteArray> expected{
        {program, "new"},
        {"res", "<folder>"},
        {"res/a.jpg", "picture"},
        {"user.txt", "mine"},
        {"update.ini", list},
        {"update-keys.txt", "# the maker\n" + keys.publicKeyBase64() + "\n"},
        {"release.txt", "version=2.25\r\n"},  // the folder's version from now on
    };
    QCOMPARE(snapshotFolder(dir.path()), expected);
}

void TestUpdateCommand::applyRefusals_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("archiveFetched");

    QTest::newRow("bad signature") << "bad signature" << "出错：升级包的签名无效，已拒绝安装\n" << true;
    QTest::newRow("missing signature") << "missing signature"
                                       << "出错：无法下载升级包的签名文件：服务器返回HTTP 404 Not Found\n" << false;
    QTest::newRow("no keys") << "no keys" << "出错：没有可信的升级公钥（update-keys.txt），无法验证升级包\n" << false;
    QTest::newRow("zip slip") << "zip slip" << "出错：升级包中的文件名不安全：../../evil.txt\n" << true;
    QTest::newRow("symbolic link") << "symbolic link" << "出错：升级包中含有符号链接：pluvix-cli\n" << true;
    // The answer says 99; the signed archive it points at is an older one.
    QTest::newRow("downgrade") << "downgrade" << "出错：升级包的版本2.10不比正在运行的版本2.24新，已拒绝安装\n" << true;
    QTest::newRow("same version") << "same version" << "出错：升级包的版本2.24不比正在运行的版本2.24新，已拒绝安装\n"
                                  << true;
    QTest::newRow("no release statement") << "no release statement"
                                          << "出错：升级包中没有版本说明release.txt，已拒绝安装\n" << true;
    // The folder's version decides, not the version of the program running.
    QTest::newRow("folder newer than the archive") << "folder at 2.30"
                                                   << "出错：升级包的版本2.25不比正在运行的版本2.30新，已拒绝安装\n" << true;
    QTest::newRow("folder of unknown version")
        << "folder without release.txt" << "出错：无法确定程序文件夹DIR中程序的版本（其中没有release.txt），请用该文件夹中的pluvix-cli升级\n"
        << false;
}

void TestUpdateCommand::applyRefusals()
{
    QFETCH(QString, scenario);
    QFETCH(QString, message);
    QFETCH(bool, archiveFetched);

    QTemporaryDir dir;
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"pluvix", "old"}, {"res/a.jpg", "old picture"}}));
    if (scenario == QLatin1String("folder at 2.30"))
        QVERIFY(writeFiles(dir.path(), {{"release.txt", "version=2.30\n"}}));
    else if (scenario != QLatin1String("folder without release.txt"))
        QVERIFY(writeFiles(dir.path(), {{"release.txt", "version=2.24\n"}}));
    message.replace(QStringLiteral("DIR"), QDir::toNativeSeparators(dir.path()));
    if (scenario != QLatin1String("no keys"))
        QVERIFY(writeFiles(dir.path(), {{"update-keys.txt", keys.publicKeyBase64()}}));
    QList<ArchiveEntry> entries{{"update.ini", "pluvix\r\n"}, {"pluvix", "new", ArchiveEntry::Kind::File, true}};
    if (scenario == QLatin1String("downgrade"))
        entries.append(releaseEntry("2.10"));
    else if (scenario == QLatin1String("same version"))
        entries.append(releaseEntry("2.24"));
    else if (scenario != QLatin1String("no release statement"))
        entries.append(releaseEntry("2.25"));
    if (scenario == QLatin1String("zip slip"))
        entries.append(ArchiveEntry{"../../evil.txt", "evil"});
    if (scenario == QLatin1String("symbolic link"))
        entries.append(ArchiveEntry{"pluvix-cli", "/bin/sh", ArchiveEntry::Kind::SymLink});
    const QByteArray zip = makeZipArchive(entries);

    LocalHttpServer server;
    server.setResponse(endpointPath, "99|" + server.url("/u.zip").toUtf8() + "@@@@");
    server.setResponse("/u.zip", zip);
    if (scenario == QLatin1String("bad signature"))
        server.setResponse("/u.zip.sig", UpdateKeyPair::generate().sign(zip));
    else if (scenario != QLatin1String("missing signature"))
        server.setResponse("/u.zip.sig", keys.sign(zip));

    const QMap<QString, QByteArray> before = snapshotFolder(dir.path());
    const Run run = runCli({"--app-dir", dir.path(), "update", "apply", "--endpoint", server.url(endpointPath)});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, message);
    QCOMPARE(snapshotFolder(dir.path()), before);
    QCOMPARE(server.requestedPaths().contains("/u.zip"), archiveFetched);
}

void TestUpdateCommand::applyWhenUpToDate()
{
    QTemporaryDir dir;
    QVERIFY(writeFiles(dir.path(), {{"release.txt", "version=2.24\n"}}));
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.24|" + server.url("/u.zip").toUtf8() + "@@@@");
    const Run run = runCli({"--app-dir", dir.path(), "update", "apply", "--endpoint", server.url(endpointPath), "--json"});
    QCOMPARE(run.status, 0);
    QCOMPARE(json(run).value("newer").toBool(), false);
    QCOMPARE(json(run).value("installed").toArray().size(), 0);
    QCOMPARE(server.requestedPaths(), QStringList{endpointPath});
}

void TestUpdateCommand::serverTextIsPrintedWithoutControls_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("output");

    QTest::newRow("plain") << QByteArray("2.3|http://h/u.zip|第一行@@@@")
                           << "newer: true\nversion: 2.3\narchive_url: http://h/u.zip\nnews:\n  第一行\n";
    // A title change and a clear-screen sequence lose their escape characters.
    QTest::newRow("escape sequences")
        << QByteArray("2.3|http://h/u.zip\x1b[2J|\x1b]0;pwned\x07新\x1b[2J版本\r\n\xc2\x9b" "31m红\xe2\x80\xae字@@@@")
        << "newer: true\nversion: 2.3\narchive_url: http://h/u.zip[2J\nnews:\n  ]0;pwned新[2J版本\n  31m红字\n";
}

void TestUpdateCommand::serverTextIsPrintedWithoutControls()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, output);

    LocalHttpServer server;
    server.setResponse(endpointPath, body);
    const Run run = runCli({"update", "check", "--endpoint", server.url(endpointPath)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, output);
}

// An install that was cut short (here: stopped after the new files took the
// old ones' places, before it was recorded as done) is rolled back before
// the command does anything else.
void TestUpdateCommand::unfinishedInstallIsRolledBackFirst()
{
    QTemporaryDir dir;
    const UpdateKeyPair keys = UpdateKeyPair::generate();
    QVERIFY(writeFiles(dir.path(), {{"pluvix", "old"}, {"update.ini", "pluvix\r\n"}, {"user.txt", "mine"}}));
    const QMap<QString, QByteArray> before = snapshotFolder(dir.path());
    const QByteArray zip = makeZipArchive(
        {{"update.ini", "pluvix\r\n"}, releaseEntry("2.25"), {"pluvix", "new", ArchiveEntry::Kind::File, true}});
    QVERIFY(writeFiles(dir.path() + "/../download", {{"u.zip", zip}}));

    struct Crash
    {
    };
    UpdateInstaller installer(dir.path(), {"pluvix", "update.ini"}, QString::fromLatin1(kProgramVersion));
    installer.setStageCallback([](UpdateStage stage) {
        if (stage == UpdateStage::OldFilesRemoved)
            throw Crash();
    });
    try {
        installer.install(dir.path() + "/../download/u.zip", keys.sign(zip), {keys.publicKey});
        QFAIL("the install ran to its end");
    } catch (const Crash &) {
    }
    QCOMPARE(snapshotFolder(dir.path()).value("pluvix"), QByteArray("new"));

    LocalHttpServer server;
    server.setResponse(endpointPath, "2.24|http://h/u.zip@@@@");
    const Run run = runCli({"--app-dir", dir.path(), "update", "check", "--endpoint", server.url(endpointPath)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QStringLiteral("上次升级没有完成，程序文件已恢复为原来的版本\n"));
    QCOMPARE(snapshotFolder(dir.path()), before);
}

// A record that cannot be read is named once with the command that deals
// with it; that command shows what it held and moves it aside.
void TestUpdateCommand::unreadableRecordIsShownAndSetAside()
{
    QTemporaryDir dir;
    QVERIFY(writeFiles(dir.path(), {{"release.txt", "version=2.24\n"}, {"update/install-record.json", "{\"state\":7}"}}));
    LocalHttpServer server;
    server.setResponse(endpointPath, "2.24|" + server.url("/u.zip").toUtf8() + "@@@@");
    const Run check = runCli({"--app-dir", dir.path(), "update", "check", "--endpoint", server.url(endpointPath)});
    QCOMPARE(check.err.count(QStringLiteral("上次升级没有完成，且无法恢复：升级记录格式错误")), 1);
    QVERIFY2(check.err.contains(QStringLiteral("update set-aside-record")), qPrintable(check.err));

    const Run aside = runCli({"--app-dir", dir.path(), "update", "set-aside-record"});
    QCOMPARE(aside.status, 0);
    QVERIFY2(aside.out.startsWith(QStringLiteral("升级记录的内容：\n{\"state\":7}\n升级记录及备份文件已移到")),
             qPrintable(aside.out));
    QVERIFY(!QFileInfo::exists(dir.filePath("update/install-record.json")));
    const Run again = runCli({"--app-dir", dir.path(), "update", "check", "--endpoint", server.url(endpointPath)});
    QCOMPARE(again.err, QString());
    QCOMPARE(runCli({"--app-dir", dir.path(), "update", "set-aside-record"}).out,
             QStringLiteral("没有需要移开的升级记录\n"));
}

void TestUpdateCommand::endpointMustBeAnHttpAddress_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("endpoint");

    QTest::newRow("check, ftp") << "check" << "ftp://127.0.0.1/update.txt";
    QTest::newRow("check, no scheme") << "check" << "127.0.0.1/update.txt";
    QTest::newRow("apply, empty") << "apply" << "";
}

// An endpoint that is no http or https address is a bad command line
// (exit 2), as share's is, and nothing is contacted.
void TestUpdateCommand::endpointMustBeAnHttpAddress()
{
    QFETCH(QString, action);
    QFETCH(QString, endpoint);
    const Run run = runCli({"update", action, "--endpoint", endpoint});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, QStringLiteral("pluvix-cli update：选项 --endpoint 需要完整的http或https地址\n"));
    QCOMPARE(run.out, QString());
}

void TestUpdateCommand::helpNamesEveryAction()
{
    const Run run = runCli({"update", "check", "--help"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QStringLiteral("action            check、apply 或 set-aside-record")), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestUpdateCommand)
#include "tst_updatecommand.moc"
