#include "frame/gbkcodec.h"
#include "frame/pluvixerror.h"
#include "update/updatearchive.h"
#include "update/updatepaths.h"
#include "update/updateresponse.h"
#include "update/updatesignature.h"
#include "updatefixture.h"

#include <QTest>

// The pieces of an update that read outside data: the endpoint's answer,
// archive entry names, file lists and the trusted keys.
class TestUpdateCheck final : public QObject
{
    Q_OBJECT

private slots:
    void responses_data();
    void responses();
    void badResponses_data();
    void badResponses();
    void versions_data();
    void versions();
    void entryNames_data();
    void entryNames();
    void fileLists_data();
    void fileLists();
    void programFileListIsPacked();
    void trustedKeys_data();
    void trustedKeys();
    void signatures_data();
    void signatures();
    void malformedSignatures_data();
    void malformedSignatures();
};

void TestUpdateCheck::responses_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("archiveUrl");
    QTest::addColumn<QStringList>("news");

    QTest::newRow("same version") << QByteArray("2.24|http://h/u.zip|@@@@") << false << "2.24" << "http://h/u.zip"
                                  << QStringList{""};
    QTest::newRow("newer with two news lines, CR LF")
        << QByteArray(" 2.3 \r\n http://h/u.zip \r\n修正了A\r\n新增了B@@@@ignored|9.9") << true << "2.3"
        << "http://h/u.zip" << QStringList{"修正了A", "新增了B"};
    QTest::newRow("bar inside a news line") << QByteArray("2.25|u|a|b@@@@") << true << "2.25" << "u"
                                            << QStringList{"a", "b"};
    QTest::newRow("only two fields") << QByteArray("3|u@@@@") << true << "3" << "u" << QStringList{};
    QTest::newRow("2.100 is not newer") << QByteArray("2.100|u@@@@") << false << "2.100" << "u" << QStringList{};
    QTest::newRow("lone LF stays in a line") << QByteArray("2.5|u|a\nb@@@@") << true << "2.5" << "u"
                                             << QStringList{"a\nb"};
    QTest::newRow("first marker counts") << QByteArray("2.5|u|a@@@@b@@@@") << true << "2.5" << "u"
                                         << QStringList{"a"};
}

void TestUpdateCheck::responses()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    QFETCH(QString, version);
    QFETCH(QString, archiveUrl);
    QFETCH(QStringList, news);

    const UpdateInfo info = parseUpdateResponse(body, QStringLiteral("2.24"));
    QCOMPARE(info.newer, newer);
    QCOMPARE(info.version, version);
    QCOMPARE(info.archiveUrl, archiveUrl);
    QCOMPARE(info.news, news);
}

void TestUpdateCheck::badResponses_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("no marker") << QByteArray("2.3|http://h/u.zip|news") << "更新信息无效：没有结束标记“@@@@”";
    QTest::newRow("empty") << QByteArray() << "更新信息无效：没有结束标记“@@@@”";
    QTest::newRow("one field") << QByteArray("2.3@@@@") << "更新信息无效：缺少版本号或下载地址";
    QTest::newRow("version not a number") << QByteArray("v2.3|u@@@@") << "更新信息中的版本号“v2.3”不是数字";
    QTest::newRow("empty version") << QByteArray("|u@@@@") << "更新信息中的版本号“”不是数字";
    QTest::newRow("html error page") << QByteArray("<html>503</html>@@@@") << "更新信息无效：缺少版本号或下载地址";
}

void TestUpdateCheck::badResponses()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    try {
        parseUpdateResponse(body, QStringLiteral("2.24"));
        QFAIL("accepted");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestUpdateCheck::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");
    QTest::newRow("2.3") << "2.3" << true;
    QTest::newRow("2.24") << "2.24" << false;
    QTest::newRow("2.240") << "2.240" << false;
    QTest::newRow("2.241") << "2.241" << true;
    QTest::newRow("2.100") << "2.100" << false;
    QTest::newRow("3") << "3" << true;
    QTest::newRow("blanks") << "  2.25\t" << true;
    QTest::newRow("exponent") << "2.5e0" << true;
    QTest::newRow("older") << "1.99" << false;
}

void TestUpdateCheck::versions()
{
    QFETCH(QString, version);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(version, QStringLiteral("2.24")), newer);
}

void TestUpdateCheck::entryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");  // empty: refused
    QTest::newRow("plain") << "pluvix" << "pluvix";
    QTest::newRow("folder") << "res/北京.jpg" << "res/北京.jpg";
    QTest::newRow("backslashes") << "res\\北京.jpg" << "res/北京.jpg";
    QTest::newRow("folder entry") << "res/" << "res";
    QTest::newRow("dot components") << "./res//a.jpg" << "res/a.jpg";
    QTest::newRow("dots in a name") << "a..b/..c" << "a..b/..c";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only dots") << "./." << "";
    QTest::newRow("parent") << "../a" << "";
    QTest::newRow("parent inside") << "res/../../a" << "";
    QTest::newRow("parent with backslash") << "res\\..\\..\\a" << "";
    QTest::newRow("parent at the end") << "res/.." << "";
    QTest::newRow("absolute") << "/etc/passwd" << "";
    QTest::newRow("absolute backslash") << "\\windows\\a" << "";
    QTest::newRow("drive") << "C:\\a" << "";
    QTest::newRow("drive relative") << "c:a" << "";
    QTest::newRow("drive behind a dot (fuzzing)") << ".\\x:g" << "";
    QTest::newRow("colon in a later component") << "res/c:a" << "res/c:a";
}

void TestUpdateCheck::entryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(relativeUpdatePath(name).value_or(QString()), path);
    QCOMPARE(UpdateArchive::entryNameProblem(name).isEmpty(), !path.isEmpty());
}

void TestUpdateCheck::fileLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QString text = QStringLiteral(" pluvix \r\n\r\nres\\北京.jpg\n  \n更新日志.txt");
    QTest::newRow("GBK") << encodeGbk(text).bytes << QStringList{"pluvix", "res\\北京.jpg", "更新日志.txt"};
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" + text.toUtf8())
                                     << QStringList{"pluvix", "res\\北京.jpg", "更新日志.txt"};
    QTest::newRow("UTF-16 LE with mark") << QByteArray("\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2))
                                         << QStringList{"pluvix", "res\\北京.jpg", "更新日志.txt"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestUpdateCheck::fileLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(readUpdateFileList(bytes), lines);
}

// The list names the program files as this platform's build names them: an
// update removes exactly these, and a name the folder does not have leaves
// the old program behind.
void TestUpdateCheck::programFileListIsPacked()
{
#ifdef Q_OS_WIN
    const QStringList programs{"pluvix.exe", "pluvix-cli.exe"};
#else
    const QStringList programs{"pluvix", "pluvix-cli"};
#endif
    QCOMPARE(programFileList(), (programs + QStringList{"软件说明书.html", "更新日志.txt", "update.ini"}));
}

void TestUpdateCheck::trustedKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("keys");  // -1: refused
    const UpdateKeyPair pair = UpdateKeyPair::generate();
    const QByteArray key = pair.publicKeyBase64();
    QTest::newRow("one key") << key << 1;
    QTest::newRow("comments, blanks, CR LF") << QByteArray("# maker\r\n\r\n  " + key + "  \r\n# old\r\n" + key) << 2;
    QTest::newRow("mark before the first line") << QByteArray("\xEF\xBB\xBF" + key + "\n") << 1;
    QTest::newRow("only comments") << QByteArray("# none yet\n") << 0;
    QTest::newRow("short key") << key.left(20) << -1;
    QTest::newRow("secret key instead") << pair.secretKey.toBase64() << -1;
    QTest::newRow("not base64") << QByteArray("not a key at all, really not one!!!!!!!!!!") << -1;
}

void TestUpdateCheck::trustedKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(int, keys);
    try {
        QCOMPARE(parseTrustedUpdateKeys(text).size(), keys);
    } catch (const PluvixError &error) {
        QCOMPARE(keys, -1);
        QVERIFY(error.message().startsWith(QStringLiteral("update-keys.txt第")));
    }
}

void TestUpdateCheck::signatures_data()
{
    QTest::addColumn<QByteArray>("signatureText");
    QTest::addColumn<QByteArray>("publicKey");
    QTest::addColumn<bool>("valid");
    const UpdateKeyPair pair = UpdateKeyPair::generate();
    const QByteArray good = pair.sign("the archive");
    QByteArray flipped = QByteArray::fromBase64(good);
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    QTest::newRow("good") << good << pair.publicKey << true;
    QTest::newRow("good with blanks") << QByteArray("  " + good.trimmed() + "\r\n") << pair.publicKey << true;
    QTest::newRow("one bit flipped") << flipped.toBase64() << pair.publicKey << false;
    QTest::newRow("other data") << pair.sign("another archive") << pair.publicKey << false;
    QTest::newRow("other key") << good << UpdateKeyPair::generate().publicKey << false;
}

void TestUpdateCheck::signatures()
{
    QFETCH(QByteArray, signatureText);
    QFETCH(QByteArray, publicKey);
    QFETCH(bool, valid);
    QCOMPARE(isSignedByAny("the archive", parseUpdateSignature(signatureText), {publicKey}), valid);
}

void TestUpdateCheck::malformedSignatures_data()
{
    QTest::addColumn<QByteArray>("signatureText");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("short") << QByteArray(63, 'x').toBase64();
    QTest::newRow("long") << QByteArray(65, 'x').toBase64();
    QTest::newRow("two lines") << QByteArray(QByteArray(64, 'x').toBase64() + "\n" + QByteArray(64, 'x').toBase64());
    QTest::newRow("an HTML page") << QByteArray("<html><body>404</body></html>");
}

void TestUpdateCheck::malformedSignatures()
{
    QFETCH(QByteArray, signatureText);
    try {
        parseUpdateSignature(signatureText);
        QFAIL("accepted");
    } catch (const PluvixError &error) {
        QCOMPARE(error.message(), QStringLiteral("升级包的签名文件格式错误"));
    }
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
